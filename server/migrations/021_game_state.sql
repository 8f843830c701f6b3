-- A learner's XP, streak and counted answers, kept per account (not per workspace) so they
-- follow the learner to every device and workspace. A learner without a row has it built from
-- their stored answers the first time it is read.
CREATE TABLE game_states (
  user_id         TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  xp              INTEGER NOT NULL DEFAULT 0,
  streak_days     INTEGER NOT NULL DEFAULT 0,
  last_active_day TEXT NOT NULL DEFAULT '',
  today_xp        INTEGER NOT NULL DEFAULT 0,
  total_correct   INTEGER NOT NULL DEFAULT 0,
  total_wrong     INTEGER NOT NULL DEFAULT 0,
  perfect_units   INTEGER NOT NULL DEFAULT 0,
  updated_at      TEXT NOT NULL
);

-- What each answer paid, and the device's own id for the act of answering: a save sent again
-- (a retry after a lost reply) finds its answer and pays nothing more.
ALTER TABLE answers ADD COLUMN xp INTEGER;
ALTER TABLE answers ADD COLUMN attempt_id TEXT;
CREATE UNIQUE INDEX answers_attempt ON answers(user_id, attempt_id) WHERE attempt_id IS NOT NULL;
