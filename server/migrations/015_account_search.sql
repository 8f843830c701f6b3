-- Two-step sign-in, notification registrations and the full-text search index.

-- The authenticator secret, sealed with the server's key; `confirmed` once a first code was
-- accepted. `last_step` is the newest time step a code was accepted for: a code of that step
-- or an older one is refused, so an overheard code cannot be replayed.
CREATE TABLE two_factor (
  user_id     TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  secret_box  TEXT NOT NULL,
  confirmed   INTEGER NOT NULL DEFAULT 0,
  last_step   INTEGER NOT NULL DEFAULT 0,
  created_at  TEXT NOT NULL
);

-- One-time codes for a lost authenticator, kept only as hashes.
CREATE TABLE recovery_codes (
  user_id   TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  code_hash TEXT NOT NULL,
  used_at   TEXT,
  PRIMARY KEY (user_id, code_hash)
);

-- Devices registered for notifications. The reference server stores them and sends nothing.
CREATE TABLE push_subscriptions (
  id           TEXT PRIMARY KEY,
  user_id      TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  kind         TEXT NOT NULL CHECK (kind IN ('webpush', 'apns', 'fcm')),
  endpoint     TEXT NOT NULL,
  device_label TEXT,
  created_at   TEXT NOT NULL,
  UNIQUE (user_id, endpoint)
);

-- One row per book, chapter and page: titles in every language and, for a page, the text of
-- its components. `search_text()` (registered on every connection by the server) turns
-- multilingual JSON and HTML into plain words and folds the Turkish dotless i, which the
-- tokenizer's diacritic folding leaves alone. The triggers below keep the index in step with
-- any write to the content tables.
CREATE VIRTUAL TABLE search_index USING fts5(
  kind UNINDEXED, ref_id UNINDEXED, book_id UNINDEXED, page_id UNINDEXED, title, body,
  tokenize = 'unicode61 remove_diacritics 2'
);
-- The index row of each book, chapter and page: full-text columns are not indexed for
-- equality, so a write finds its row by rowid through this table instead of a scan.
CREATE TABLE search_keys (
  id     INTEGER PRIMARY KEY,
  kind   TEXT NOT NULL,
  ref_id TEXT NOT NULL,
  UNIQUE (kind, ref_id)
);

CREATE TRIGGER search_book_added AFTER INSERT ON books
BEGIN
  INSERT INTO search_keys (kind, ref_id) VALUES ('book', NEW.id);
  INSERT INTO search_index (rowid, kind, ref_id, book_id, page_id, title, body)
  VALUES ((SELECT id FROM search_keys WHERE kind = 'book' AND ref_id = NEW.id), 'book', NEW.id,
          NEW.id, NULL, search_text(NEW.title_json), search_text(NEW.description_json));
END;
CREATE TRIGGER search_book_changed AFTER UPDATE OF title_json, description_json ON books
BEGIN
  UPDATE search_index
  SET title = search_text(NEW.title_json), body = search_text(NEW.description_json)
  WHERE rowid = (SELECT id FROM search_keys WHERE kind = 'book' AND ref_id = OLD.id);
END;
CREATE TRIGGER search_book_removed AFTER DELETE ON books
BEGIN
  DELETE FROM search_index WHERE book_id = OLD.id;
  DELETE FROM search_keys WHERE kind = 'book' AND ref_id = OLD.id;
END;

CREATE TRIGGER search_chapter_added AFTER INSERT ON chapters
BEGIN
  INSERT INTO search_keys (kind, ref_id) VALUES ('chapter', NEW.id);
  INSERT INTO search_index (rowid, kind, ref_id, book_id, page_id, title, body)
  VALUES ((SELECT id FROM search_keys WHERE kind = 'chapter' AND ref_id = NEW.id), 'chapter',
          NEW.id, NEW.book_id, NULL, search_text(NEW.title_json), '');
END;
CREATE TRIGGER search_chapter_changed AFTER UPDATE ON chapters
BEGIN
  UPDATE search_index SET book_id = NEW.book_id, title = search_text(NEW.title_json)
  WHERE rowid = (SELECT id FROM search_keys WHERE kind = 'chapter' AND ref_id = OLD.id);
  -- A chapter moved to another book takes its pages along.
  UPDATE search_index SET book_id = NEW.book_id
  WHERE NEW.book_id IS NOT OLD.book_id
    AND rowid IN (SELECT k.id FROM pages p JOIN search_keys k ON k.kind = 'page' AND k.ref_id = p.id
                  WHERE p.chapter_id = NEW.id);
END;
CREATE TRIGGER search_chapter_removed AFTER DELETE ON chapters
BEGIN
  DELETE FROM search_index
  WHERE rowid = (SELECT id FROM search_keys WHERE kind = 'chapter' AND ref_id = OLD.id);
  DELETE FROM search_keys WHERE kind = 'chapter' AND ref_id = OLD.id;
END;

-- A page's row is written again whenever the page or one of its components changes.
CREATE TRIGGER search_page_added AFTER INSERT ON pages
BEGIN
  INSERT INTO search_keys (kind, ref_id) VALUES ('page', NEW.id);
  INSERT INTO search_index (rowid, kind, ref_id, book_id, page_id, title, body)
  SELECT (SELECT id FROM search_keys WHERE kind = 'page' AND ref_id = NEW.id), 'page', NEW.id,
         c.book_id, NEW.id, search_text(NEW.title_json),
         COALESCE((SELECT group_concat(search_text(payload_json), ' ')
                   FROM (SELECT payload_json FROM components WHERE page_id = NEW.id
                         ORDER BY ord)), '')
  FROM chapters c WHERE c.id = NEW.chapter_id;
END;
CREATE TRIGGER search_page_changed AFTER UPDATE ON pages
BEGIN
  UPDATE search_index
  SET book_id = (SELECT book_id FROM chapters WHERE id = NEW.chapter_id),
      title = search_text(NEW.title_json)
  WHERE rowid = (SELECT id FROM search_keys WHERE kind = 'page' AND ref_id = OLD.id);
END;
CREATE TRIGGER search_page_removed AFTER DELETE ON pages
BEGIN
  DELETE FROM search_index
  WHERE rowid = (SELECT id FROM search_keys WHERE kind = 'page' AND ref_id = OLD.id);
  DELETE FROM search_keys WHERE kind = 'page' AND ref_id = OLD.id;
END;

CREATE TRIGGER search_component_added AFTER INSERT ON components
BEGIN
  UPDATE search_index SET body = COALESCE((SELECT group_concat(search_text(payload_json), ' ')
    FROM (SELECT payload_json FROM components WHERE page_id = NEW.page_id ORDER BY ord)), '')
  WHERE rowid = (SELECT id FROM search_keys WHERE kind = 'page' AND ref_id = NEW.page_id);
END;
CREATE TRIGGER search_component_changed AFTER UPDATE ON components
BEGIN
  UPDATE search_index SET body = COALESCE((SELECT group_concat(search_text(payload_json), ' ')
    FROM (SELECT payload_json FROM components WHERE page_id = OLD.page_id ORDER BY ord)), '')
  WHERE rowid = (SELECT id FROM search_keys WHERE kind = 'page' AND ref_id = OLD.page_id);
  UPDATE search_index SET body = COALESCE((SELECT group_concat(search_text(payload_json), ' ')
    FROM (SELECT payload_json FROM components WHERE page_id = NEW.page_id ORDER BY ord)), '')
  WHERE NEW.page_id IS NOT OLD.page_id
    AND rowid = (SELECT id FROM search_keys WHERE kind = 'page' AND ref_id = NEW.page_id);
END;
CREATE TRIGGER search_component_removed AFTER DELETE ON components
BEGIN
  UPDATE search_index SET body = COALESCE((SELECT group_concat(search_text(payload_json), ' ')
    FROM (SELECT payload_json FROM components WHERE page_id = OLD.page_id ORDER BY ord)), '')
  WHERE rowid = (SELECT id FROM search_keys WHERE kind = 'page' AND ref_id = OLD.page_id);
END;

-- Content written before this migration.
INSERT INTO search_keys (kind, ref_id) SELECT 'book', id FROM books;
INSERT INTO search_keys (kind, ref_id) SELECT 'chapter', id FROM chapters;
INSERT INTO search_keys (kind, ref_id) SELECT 'page', id FROM pages;
INSERT INTO search_index (rowid, kind, ref_id, book_id, page_id, title, body)
SELECT k.id, 'book', b.id, b.id, NULL, search_text(b.title_json), search_text(b.description_json)
FROM books b JOIN search_keys k ON k.kind = 'book' AND k.ref_id = b.id;
INSERT INTO search_index (rowid, kind, ref_id, book_id, page_id, title, body)
SELECT k.id, 'chapter', c.id, c.book_id, NULL, search_text(c.title_json), ''
FROM chapters c JOIN search_keys k ON k.kind = 'chapter' AND k.ref_id = c.id;
INSERT INTO search_index (rowid, kind, ref_id, book_id, page_id, title, body)
SELECT k.id, 'page', p.id, c.book_id, p.id, search_text(p.title_json),
       COALESCE((SELECT group_concat(search_text(payload_json), ' ')
                 FROM (SELECT payload_json FROM components WHERE page_id = p.id ORDER BY ord)), '')
FROM pages p JOIN chapters c ON c.id = p.chapter_id
JOIN search_keys k ON k.kind = 'page' AND k.ref_id = p.id;
