-- Failed sign-ins (and wrong two-step codes) of real accounts, per client. Kept in the database
-- so that no flood of other keys can push a counter that still limits out of memory.
CREATE TABLE sign_in_failures (
  id INTEGER PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  client TEXT NOT NULL,  -- the client's address, or 'confirm' for two-step enrolment codes
  at TEXT NOT NULL
);
CREATE INDEX sign_in_failures_key ON sign_in_failures (user_id, client, at);
CREATE INDEX sign_in_failures_at ON sign_in_failures (at);
