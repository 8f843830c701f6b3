-- Live quiz rooms, their players and answers. Rooms live here rather than in one process's
-- memory, so a restart or a second process on the same database serves the same room.

CREATE TABLE live_rooms (
  id             TEXT PRIMARY KEY,
  tenant_id      TEXT NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
  host_id        TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title          TEXT NOT NULL,
  -- The join code while the room is open; NULL once it has ended, which frees the code.
  pin            TEXT,
  state          TEXT NOT NULL CHECK (state IN ('lobby', 'question', 'reveal', 'ended')),
  current_q      INTEGER NOT NULL DEFAULT 0,
  q_started_at   TEXT,
  questions_json TEXT NOT NULL,
  created_at     TEXT NOT NULL,
  -- The last host action or join; a room idle for too long ends by itself.
  active_at      TEXT NOT NULL,
  -- Goes up with every change to what all viewers share (state, players, scores), so every
  -- process may keep the room's view while the number stays the same. Answers leave it alone:
  -- while a question is open only their number shows, and that is counted on each read.
  version        INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX live_rooms_pin ON live_rooms(pin) WHERE pin IS NOT NULL;
CREATE INDEX live_rooms_host ON live_rooms(host_id, created_at);

CREATE TABLE live_players (
  id            TEXT PRIMARY KEY,
  room_id       TEXT NOT NULL REFERENCES live_rooms(id) ON DELETE CASCADE,
  user_id       TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  display_name  TEXT NOT NULL,
  -- Points of the questions revealed so far; an open question's points count once it closes.
  score         INTEGER NOT NULL DEFAULT 0,
  last_right_at TEXT,
  joined        INTEGER NOT NULL,
  UNIQUE (room_id, user_id),
  UNIQUE (room_id, display_name)
);

CREATE TABLE live_answers (
  room_id     TEXT NOT NULL REFERENCES live_rooms(id) ON DELETE CASCADE,
  player_id   TEXT NOT NULL REFERENCES live_players(id) ON DELETE CASCADE,
  q_index     INTEGER NOT NULL,
  choice      INTEGER NOT NULL,
  correct     INTEGER NOT NULL,
  points      INTEGER NOT NULL,
  answered_at TEXT NOT NULL,
  PRIMARY KEY (player_id, q_index)
);
CREATE INDEX live_answers_room ON live_answers(room_id, q_index);

CREATE TRIGGER live_rooms_changed AFTER UPDATE OF title, pin, state, current_q, q_started_at
  ON live_rooms
BEGIN
  UPDATE live_rooms SET version = version + 1 WHERE id = NEW.id;
END;
CREATE TRIGGER live_players_joined AFTER INSERT ON live_players
BEGIN
  UPDATE live_rooms SET version = version + 1 WHERE id = NEW.room_id;
END;
CREATE TRIGGER live_players_scored AFTER UPDATE ON live_players
BEGIN
  UPDATE live_rooms SET version = version + 1 WHERE id = NEW.room_id;
END;
