-- What a person or a publisher chose to show anyone on the web.

-- A person's public profile. Nothing of a user is public unless a row here says so and
-- `visible` is set; the address (`slug`) stays reserved while the profile is hidden. Only the
-- words written here and the display name are shown: never an e-mail address, a school or any
-- learning record. `show_publishers` adds the publishers the person works for.
CREATE TABLE public_profiles (
  user_id         TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  slug            TEXT NOT NULL UNIQUE,
  visible         INTEGER NOT NULL DEFAULT 0,
  headline        TEXT NOT NULL DEFAULT '',
  about           TEXT NOT NULL DEFAULT '',
  show_publishers INTEGER NOT NULL DEFAULT 0,
  updated_at      TEXT NOT NULL
);

-- The words on a publisher's public page. The page itself exists once the publisher has a
-- published book; this row only dresses it (an introduction per language, a web site).
CREATE TABLE publisher_pages (
  tenant_id  TEXT PRIMARY KEY REFERENCES tenants(id) ON DELETE CASCADE,
  about_json TEXT NOT NULL DEFAULT '""',
  website    TEXT,
  updated_at TEXT NOT NULL
);
