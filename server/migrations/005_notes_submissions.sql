-- Notes a reader keeps on pages of their books, and learners' hand-ins of assignments.

-- A note outlives its page: an editor may remove the page, the reader keeps what they wrote.
CREATE TABLE notes (
  id         TEXT PRIMARY KEY,
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  book_id    TEXT NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  page_id    TEXT NOT NULL,
  text       TEXT NOT NULL,
  note       TEXT,
  color      TEXT NOT NULL CHECK (color IN ('yellow', 'green', 'pink', 'blue')),
  created_at TEXT NOT NULL
);
CREATE INDEX notes_user ON notes(user_id, created_at);

-- One hand-in per learner and assignment; handing in again replaces it. The score is computed
-- from the learner's answers and may be changed by the teacher when grading.
CREATE TABLE submissions (
  id            TEXT PRIMARY KEY,
  assignment_id TEXT NOT NULL REFERENCES assignments(id) ON DELETE CASCADE,
  learner_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  right_count   INTEGER NOT NULL,
  wrong_count   INTEGER NOT NULL,
  score         INTEGER,
  status        TEXT NOT NULL DEFAULT 'submitted' CHECK (status IN ('submitted', 'graded')),
  teacher_note  TEXT,
  submitted_at  TEXT NOT NULL,
  graded_at     TEXT,
  UNIQUE (assignment_id, learner_id)
);
CREATE INDEX submissions_learner ON submissions(learner_id, submitted_at);
