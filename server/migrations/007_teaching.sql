-- Classes carry a grade label; assignments may address chosen learners instead of (or within)
-- a class; and the figures of a class are read from indexes instead of the answer rows.

ALTER TABLE classes ADD COLUMN grade TEXT;
CREATE INDEX classes_tenant_teacher ON classes(tenant_id, teacher_id);
CREATE INDEX class_members_learner ON class_members(learner_id);

-- Learners an assignment is addressed to by name. An assignment with a class and no rows here
-- goes to every member of the class.
CREATE TABLE assignment_learners (
  assignment_id TEXT NOT NULL REFERENCES assignments(id) ON DELETE CASCADE,
  learner_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  PRIMARY KEY (assignment_id, learner_id)
);
CREATE INDEX assignment_learners_learner ON assignment_learners(learner_id);
CREATE INDEX assignments_tenant ON assignments(tenant_id, due_at);

-- Covers every figure a class page needs from the answers (counts, right answers, topics, the
-- latest activity) so they are computed from the index alone.
CREATE INDEX answers_user_topic ON answers(user_id, book_id, topic, correct, at);
CREATE INDEX retention_items_open ON retention_items(user_id, resolved, next_review_at);
