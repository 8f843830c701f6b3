-- Joining a workspace takes the person's consent, a book given by address reaches only that
-- book, and a publisher names its proof readers.

-- A workspace's invitation to an account. `fresh`: the account was made for this invitation
-- (nobody had the address); choosing its password through the mailed link accepts it.
-- `learners`: for a parent or coach, the JSON list of learner ids to follow once accepted.
CREATE TABLE invitations (
  id         TEXT PRIMARY KEY,
  tenant_id  TEXT NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role       TEXT NOT NULL CHECK (role IN ('publisher_owner', 'publisher_editor', 'school_admin',
                                           'teacher', 'learner', 'parent', 'coach')),
  learners   TEXT NOT NULL DEFAULT '[]',
  fresh      INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  UNIQUE (tenant_id, user_id)
);
CREATE INDEX invitations_user ON invitations(user_id);

-- A book given directly, by address: whoever holds the address reads the book (an account
-- made later too), and taking it back ends that.
CREATE TABLE book_grants (
  book_id    TEXT NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  email      TEXT NOT NULL,
  created_at TEXT NOT NULL,
  PRIMARY KEY (book_id, email)
);
CREATE INDEX book_grants_email ON book_grants(email);
INSERT OR IGNORE INTO book_grants (book_id, email, created_at)
  SELECT e.book_id, u.email, e.created_at FROM enrollments e JOIN users u ON u.id = e.user_id
  WHERE e.tenant_id IS NULL;

-- A learner of a publisher's workspace the publisher named its proof reader: reads the
-- workspace's books, drafts included.
ALTER TABLE memberships ADD COLUMN proof_reader INTEGER NOT NULL DEFAULT 0;
