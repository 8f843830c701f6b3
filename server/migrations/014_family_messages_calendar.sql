-- Parents asking to follow a learner, conversations between connected people, and calendar
-- events.

-- A parent's request to follow a learner; it becomes a row of learner_links once the learner
-- accepts it, and disappears when they decline.
CREATE TABLE link_requests (
  guardian_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  learner_id  TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at  TEXT NOT NULL,
  PRIMARY KEY (guardian_id, learner_id)
);
CREATE INDEX link_requests_learner ON link_requests(learner_id);
CREATE INDEX learner_links_learner ON learner_links(learner_id, kind);

CREATE TABLE conversations (
  id              TEXT PRIMARY KEY,
  kind            TEXT NOT NULL CHECK (kind IN ('direct', 'group')),
  title           TEXT,
  created_by      TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at      TEXT NOT NULL,
  last_message_at TEXT
);

-- last_read_id: the newest message the member has seen; everything after it from others is
-- unread.
CREATE TABLE conversation_members (
  conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,
  user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  last_read_id    INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (conversation_id, user_id)
);
CREATE INDEX conversation_members_user ON conversation_members(user_id);

-- Ids grow in commit order (writers are serialised), so "after id N" never skips a message
-- that commits later with a smaller id.
CREATE TABLE messages (
  id              INTEGER PRIMARY KEY AUTOINCREMENT,
  conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,
  author_id       TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  body            TEXT NOT NULL,
  sent_at         TEXT NOT NULL
);
CREATE INDEX messages_conversation ON messages(conversation_id, id);

-- A user's own event, or a teacher's event for one of their classes (class_id set). Instants
-- are stored in UTC; an all-day event keeps the calendar date it was given for (start_date).
CREATE TABLE events (
  id         TEXT PRIMARY KEY,
  owner_id   TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  class_id   TEXT REFERENCES classes(id) ON DELETE CASCADE,
  kind       TEXT NOT NULL CHECK (kind IN ('event', 'lesson', 'exam', 'deadline')),
  title      TEXT NOT NULL,
  starts_at  TEXT NOT NULL,
  ends_at    TEXT NOT NULL,
  all_day    INTEGER NOT NULL DEFAULT 0,
  start_date TEXT,
  end_date   TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX events_owner ON events(owner_id, starts_at);
CREATE INDEX events_class ON events(class_id, starts_at);
