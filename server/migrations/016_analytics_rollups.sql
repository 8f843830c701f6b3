-- Running totals of the answers, for the publisher's figures: reading every answer of a
-- workspace on each visit grows with its history, these tables with its learners and days.
-- Triggers keep them equal to the answers whoever writes them (the service, the demo seeder,
-- a restore); an answer removed with its learner's account is taken out again.
--
-- A scope is one book ('b:' || book id) or all books of a publisher's workspace
-- ('t:' || tenant id), so that learners counted over a whole workspace are counted once.
-- A day is the UTC date of the answer's time (its first ten characters).
-- They name learners only by id and hold nothing the answers do not: no link to users, so an
-- account's own data stays the answers themselves.

CREATE TABLE answer_scope_learners (
  scope    TEXT NOT NULL,
  user_id  TEXT NOT NULL,
  answers  INTEGER NOT NULL,
  correct  INTEGER NOT NULL,
  last_at  TEXT NOT NULL,
  PRIMARY KEY (scope, user_id)
) WITHOUT ROWID;

-- learners: how many learners answered in the scope that day.
CREATE TABLE answer_scope_days (
  scope    TEXT NOT NULL,
  day      TEXT NOT NULL,
  answers  INTEGER NOT NULL,
  correct  INTEGER NOT NULL,
  learners INTEGER NOT NULL,
  PRIMARY KEY (scope, day)
) WITHOUT ROWID;

-- Who answered in the scope on a day: what answer_scope_days.learners counts.
CREATE TABLE answer_scope_day_learners (
  scope    TEXT NOT NULL,
  day      TEXT NOT NULL,
  user_id  TEXT NOT NULL,
  answers  INTEGER NOT NULL,
  PRIMARY KEY (scope, day, user_id)
) WITHOUT ROWID;

CREATE TABLE answer_topic_learners (
  book_id  TEXT NOT NULL,
  topic    TEXT NOT NULL,
  user_id  TEXT NOT NULL,
  answers  INTEGER NOT NULL,
  correct  INTEGER NOT NULL,
  PRIMARY KEY (book_id, topic, user_id)
) WITHOUT ROWID;

CREATE TABLE answer_questions (
  book_id      TEXT NOT NULL,
  component_id TEXT NOT NULL,
  answers      INTEGER NOT NULL,
  correct      INTEGER NOT NULL,
  PRIMARY KEY (book_id, component_id)
) WITHOUT ROWID;

-- What is there already.
INSERT INTO answer_scope_learners (scope, user_id, answers, correct, last_at)
  SELECT scope, user_id, COUNT(*), SUM(correct), MAX(at) FROM (
    SELECT 'b:' || book_id AS scope, user_id, correct, at FROM answers
    UNION ALL
    SELECT 't:' || b.tenant_id, a.user_id, a.correct, a.at FROM answers a
    JOIN books b ON b.id = a.book_id)
  GROUP BY scope, user_id;
INSERT INTO answer_scope_day_learners (scope, day, user_id, answers)
  SELECT scope, day, user_id, COUNT(*) FROM (
    SELECT 'b:' || book_id AS scope, substr(at, 1, 10) AS day, user_id FROM answers
    UNION ALL
    SELECT 't:' || b.tenant_id, substr(a.at, 1, 10), a.user_id FROM answers a
    JOIN books b ON b.id = a.book_id)
  GROUP BY scope, day, user_id;
INSERT INTO answer_scope_days (scope, day, answers, correct, learners)
  SELECT scope, day, COUNT(*), SUM(correct), COUNT(DISTINCT user_id) FROM (
    SELECT 'b:' || book_id AS scope, substr(at, 1, 10) AS day, user_id, correct FROM answers
    UNION ALL
    SELECT 't:' || b.tenant_id, substr(a.at, 1, 10), a.user_id, a.correct FROM answers a
    JOIN books b ON b.id = a.book_id)
  GROUP BY scope, day;
INSERT INTO answer_topic_learners (book_id, topic, user_id, answers, correct)
  SELECT book_id, topic, user_id, COUNT(*), SUM(correct) FROM answers
  GROUP BY book_id, topic, user_id;
INSERT INTO answer_questions (book_id, component_id, answers, correct)
  SELECT book_id, component_id, COUNT(*), SUM(correct) FROM answers GROUP BY book_id, component_id;

-- The scopes of an answer are its book's and its book's workspace's. (A book never moves to
-- another workspace, and books are not deleted while they have answers.)
CREATE TRIGGER answer_rollups_added AFTER INSERT ON answers
BEGIN
  INSERT INTO answer_scope_learners (scope, user_id, answers, correct, last_at)
    SELECT scope, NEW.user_id, 1, NEW.correct, NEW.at FROM (
      SELECT 'b:' || NEW.book_id AS scope
      UNION ALL
      SELECT 't:' || tenant_id FROM books WHERE id = NEW.book_id) WHERE true
    ON CONFLICT (scope, user_id) DO UPDATE SET answers = answers + 1,
      correct = correct + excluded.correct, last_at = max(last_at, excluded.last_at);
  -- A learner's first answer in the scope that day counts them for the day.
  INSERT INTO answer_scope_days (scope, day, answers, correct, learners)
    SELECT s.scope, substr(NEW.at, 1, 10), 1, NEW.correct,
           NOT EXISTS (SELECT 1 FROM answer_scope_day_learners d WHERE d.scope = s.scope
                       AND d.day = substr(NEW.at, 1, 10) AND d.user_id = NEW.user_id)
    FROM (
      SELECT 'b:' || NEW.book_id AS scope
      UNION ALL
      SELECT 't:' || tenant_id FROM books WHERE id = NEW.book_id) s WHERE true
    ON CONFLICT (scope, day) DO UPDATE SET answers = answers + 1,
      correct = correct + excluded.correct, learners = learners + excluded.learners;
  INSERT INTO answer_scope_day_learners (scope, day, user_id, answers)
    SELECT scope, substr(NEW.at, 1, 10), NEW.user_id, 1 FROM (
      SELECT 'b:' || NEW.book_id AS scope
      UNION ALL
      SELECT 't:' || tenant_id FROM books WHERE id = NEW.book_id) WHERE true
    ON CONFLICT (scope, day, user_id) DO UPDATE SET answers = answers + 1;
  INSERT INTO answer_topic_learners (book_id, topic, user_id, answers, correct)
    VALUES (NEW.book_id, NEW.topic, NEW.user_id, 1, NEW.correct)
    ON CONFLICT (book_id, topic, user_id) DO UPDATE SET answers = answers + 1,
      correct = correct + excluded.correct;
  INSERT INTO answer_questions (book_id, component_id, answers, correct)
    VALUES (NEW.book_id, NEW.component_id, 1, NEW.correct)
    ON CONFLICT (book_id, component_id) DO UPDATE SET answers = answers + 1,
      correct = correct + excluded.correct;
END;

-- Answers go when their learner's account is deleted: totals that reach zero go with them.
CREATE TRIGGER answer_rollups_removed AFTER DELETE ON answers
BEGIN
  UPDATE answer_scope_day_learners SET answers = answers - 1
    WHERE scope IN ('b:' || OLD.book_id,
                    (SELECT 't:' || tenant_id FROM books WHERE id = OLD.book_id))
      AND day = substr(OLD.at, 1, 10) AND user_id = OLD.user_id;
  UPDATE answer_scope_days SET answers = answers - 1, correct = correct - OLD.correct,
      learners = learners - EXISTS (
        SELECT 1 FROM answer_scope_day_learners d WHERE d.scope = answer_scope_days.scope
        AND d.day = answer_scope_days.day AND d.user_id = OLD.user_id AND d.answers = 0)
    WHERE scope IN ('b:' || OLD.book_id,
                    (SELECT 't:' || tenant_id FROM books WHERE id = OLD.book_id))
      AND day = substr(OLD.at, 1, 10);
  DELETE FROM answer_scope_day_learners WHERE answers = 0
    AND scope IN ('b:' || OLD.book_id,
                  (SELECT 't:' || tenant_id FROM books WHERE id = OLD.book_id))
    AND day = substr(OLD.at, 1, 10) AND user_id = OLD.user_id;
  DELETE FROM answer_scope_days WHERE answers = 0
    AND scope IN ('b:' || OLD.book_id,
                  (SELECT 't:' || tenant_id FROM books WHERE id = OLD.book_id))
    AND day = substr(OLD.at, 1, 10);
  -- The latest answer is looked up again only when the latest one went.
  UPDATE answer_scope_learners SET answers = answers - 1, correct = correct - OLD.correct,
      last_at = CASE WHEN OLD.at < last_at THEN last_at ELSE COALESCE((
        SELECT MAX(a.at) FROM answers a JOIN books b ON b.id = a.book_id
        WHERE a.user_id = OLD.user_id
          AND answer_scope_learners.scope IN ('b:' || a.book_id, 't:' || b.tenant_id)), '') END
    WHERE scope IN ('b:' || OLD.book_id,
                    (SELECT 't:' || tenant_id FROM books WHERE id = OLD.book_id))
      AND user_id = OLD.user_id;
  DELETE FROM answer_scope_learners WHERE answers = 0
    AND scope IN ('b:' || OLD.book_id,
                  (SELECT 't:' || tenant_id FROM books WHERE id = OLD.book_id))
    AND user_id = OLD.user_id;
  UPDATE answer_topic_learners SET answers = answers - 1, correct = correct - OLD.correct
    WHERE book_id = OLD.book_id AND topic = OLD.topic AND user_id = OLD.user_id;
  DELETE FROM answer_topic_learners WHERE answers = 0
    AND book_id = OLD.book_id AND topic = OLD.topic AND user_id = OLD.user_id;
  UPDATE answer_questions SET answers = answers - 1, correct = correct - OLD.correct
    WHERE book_id = OLD.book_id AND component_id = OLD.component_id;
  DELETE FROM answer_questions WHERE answers = 0
    AND book_id = OLD.book_id AND component_id = OLD.component_id;
END;
