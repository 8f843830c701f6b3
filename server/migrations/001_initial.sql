-- Accounts, workspaces, sessions, books and study records.

CREATE TABLE tenants (
  id               TEXT PRIMARY KEY,
  slug             TEXT NOT NULL UNIQUE,
  name             TEXT NOT NULL,
  kind             TEXT NOT NULL CHECK (kind IN ('publisher', 'school', 'platform')),
  plan             TEXT NOT NULL DEFAULT 'starter',
  data_region      TEXT NOT NULL DEFAULT 'eu-west',
  consent_dpa      INTEGER NOT NULL DEFAULT 0,
  logo_url         TEXT,
  brand_color      TEXT,
  brand_color_dark TEXT,
  theme_preset_id  TEXT,
  branding_json    TEXT NOT NULL DEFAULT '{}',
  created_at       TEXT NOT NULL
);

CREATE TABLE users (
  id                   TEXT PRIMARY KEY,
  email                TEXT NOT NULL UNIQUE,
  display_name         TEXT NOT NULL,
  avatar_url           TEXT,
  locale               TEXT NOT NULL DEFAULT 'en',
  minor                INTEGER NOT NULL DEFAULT 0,
  two_factor           INTEGER NOT NULL DEFAULT 0,
  must_change_password INTEGER NOT NULL DEFAULT 0,
  password_hash        TEXT NOT NULL,
  created_at           TEXT NOT NULL
);

CREATE TABLE memberships (
  user_id   TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  tenant_id TEXT NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
  role      TEXT NOT NULL CHECK (role IN ('super_admin', 'publisher_owner', 'publisher_editor',
                                          'school_admin', 'teacher', 'learner', 'parent', 'coach')),
  since     TEXT NOT NULL,
  PRIMARY KEY (user_id, tenant_id)
);
CREATE INDEX memberships_tenant ON memberships(tenant_id);

-- A parent or coach follows a learner.
CREATE TABLE learner_links (
  guardian_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  learner_id  TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  kind        TEXT NOT NULL CHECK (kind IN ('parent', 'coach')),
  PRIMARY KEY (guardian_id, learner_id)
);

CREATE TABLE classes (
  id         TEXT PRIMARY KEY,
  tenant_id  TEXT NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
  teacher_id TEXT NOT NULL REFERENCES users(id),
  name       TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE class_members (
  class_id   TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  learner_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  PRIMARY KEY (class_id, learner_id)
);

-- One sign-in on one device; access and refresh tokens hang off it, so ending the session
-- ends both.
CREATE TABLE sessions (
  id         TEXT PRIMARY KEY,
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  revoked_at TEXT
);
CREATE INDEX sessions_user ON sessions(user_id);

CREATE TABLE access_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  expires_at TEXT NOT NULL
);
CREATE INDEX access_tokens_session ON access_tokens(session_id);

CREATE TABLE refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  expires_at TEXT NOT NULL,
  used_at    TEXT
);
CREATE INDEX refresh_tokens_session ON refresh_tokens(session_id);

CREATE TABLE password_resets (
  token_hash TEXT PRIMARY KEY,
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at TEXT NOT NULL,
  used_at    TEXT
);

-- Mail the service would send; read back through the development outbox.
CREATE TABLE outbox (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  to_address TEXT NOT NULL,
  subject    TEXT NOT NULL,
  body       TEXT NOT NULL,
  link       TEXT,
  created_at TEXT NOT NULL
);

CREATE TABLE books (
  id           TEXT PRIMARY KEY,
  tenant_id    TEXT NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
  title_json   TEXT NOT NULL,
  description_json TEXT NOT NULL DEFAULT '""',
  authors_json TEXT NOT NULL DEFAULT '[]',
  cover_url    TEXT,
  version      TEXT NOT NULL DEFAULT '1.0',
  status       TEXT NOT NULL CHECK (status IN ('draft', 'review', 'published', 'archived')),
  created_at   TEXT NOT NULL,
  updated_at   TEXT NOT NULL,
  published_at TEXT
);
CREATE INDEX books_tenant ON books(tenant_id);

CREATE TABLE chapters (
  id         TEXT PRIMARY KEY,
  book_id    TEXT NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  ord        INTEGER NOT NULL,
  title_json TEXT NOT NULL
);
CREATE INDEX chapters_book ON chapters(book_id, ord);

CREATE TABLE pages (
  id         TEXT PRIMARY KEY,
  chapter_id TEXT NOT NULL REFERENCES chapters(id) ON DELETE CASCADE,
  ord        INTEGER NOT NULL,
  title_json TEXT
);
CREATE INDEX pages_chapter ON pages(chapter_id, ord);

CREATE TABLE components (
  id           TEXT PRIMARY KEY,
  page_id      TEXT NOT NULL REFERENCES pages(id) ON DELETE CASCADE,
  ord          INTEGER NOT NULL,
  kind         TEXT NOT NULL,
  payload_json TEXT
);
CREATE INDEX components_page ON components(page_id, ord);

-- A learner's access to a book, granted through a school (tenant_id) or directly (NULL).
CREATE TABLE enrollments (
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  book_id    TEXT NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  tenant_id  TEXT REFERENCES tenants(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  PRIMARY KEY (user_id, book_id)
);
CREATE INDEX enrollments_book ON enrollments(book_id);

CREATE TABLE answers (
  id           INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id      TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  book_id      TEXT NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  component_id TEXT NOT NULL,
  correct      INTEGER NOT NULL,
  chosen_index INTEGER,
  topic        TEXT NOT NULL,
  at           TEXT NOT NULL
);
CREATE INDEX answers_user_book ON answers(user_id, book_id);

CREATE TABLE retention_items (
  id              TEXT PRIMARY KEY,
  user_id         TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  book_id         TEXT NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  component_id    TEXT NOT NULL,
  page_id         TEXT,
  wrong_count     INTEGER NOT NULL,
  first_failed_at TEXT NOT NULL,
  last_failed_at  TEXT NOT NULL,
  next_review_at  TEXT NOT NULL,
  resolved        INTEGER NOT NULL DEFAULT 0,
  UNIQUE (user_id, component_id)
);

CREATE TABLE notifications (
  id         TEXT PRIMARY KEY,
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  kind       TEXT NOT NULL DEFAULT 'info',
  title      TEXT NOT NULL,
  body       TEXT,
  link       TEXT,
  created_at TEXT NOT NULL,
  read_at    TEXT
);
CREATE INDEX notifications_user ON notifications(user_id, created_at);

CREATE TABLE media_files (
  path         TEXT PRIMARY KEY,  -- below the media folder, e.g. "avatar/ab12….png"
  owner_id     TEXT REFERENCES users(id) ON DELETE SET NULL,
  purpose      TEXT NOT NULL,
  content_type TEXT NOT NULL,
  byte_size    INTEGER NOT NULL,
  filename     TEXT,
  created_at   TEXT NOT NULL
);
