-- Hand-ins become attempts. A learner may hand an assignment in again after the teacher graded
-- it; the graded attempt stays as it was (score and note) and the new one waits to be graded.
-- Handing in again before the grade updates the waiting attempt instead.
CREATE TABLE submission_attempts (
  id            TEXT PRIMARY KEY,
  assignment_id TEXT NOT NULL REFERENCES assignments(id) ON DELETE CASCADE,
  learner_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  attempt       INTEGER NOT NULL DEFAULT 1 CHECK (attempt >= 1),
  right_count   INTEGER NOT NULL,
  wrong_count   INTEGER NOT NULL,
  score         INTEGER,
  status        TEXT NOT NULL DEFAULT 'submitted' CHECK (status IN ('submitted', 'graded')),
  teacher_note  TEXT,
  submitted_at  TEXT NOT NULL,
  graded_at     TEXT,
  UNIQUE (assignment_id, learner_id, attempt)
);

INSERT INTO submission_attempts (id, assignment_id, learner_id, attempt, right_count,
  wrong_count, score, status, teacher_note, submitted_at, graded_at)
SELECT id, assignment_id, learner_id, 1, right_count, wrong_count, score, status, teacher_note,
  submitted_at, graded_at FROM submissions ORDER BY rowid;

DROP TABLE submissions;
ALTER TABLE submission_attempts RENAME TO submissions;
CREATE INDEX submissions_learner ON submissions(learner_id, submitted_at);
