-- Chapters a learner finished without a mistake: every question answered right and none ever
-- wrong. Recorded once, by the answer that completed it, so the count only grows.
CREATE TABLE perfect_units (
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  book_id    TEXT NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  chapter_id TEXT NOT NULL,
  at         TEXT NOT NULL,
  PRIMARY KEY (user_id, chapter_id)
);
