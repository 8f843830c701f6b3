-- Work a teacher gives a class: a book and, optionally, some of its pages, with a deadline.

CREATE TABLE assignments (
  id            TEXT PRIMARY KEY,
  tenant_id     TEXT NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
  class_id      TEXT REFERENCES classes(id) ON DELETE CASCADE,
  book_id       TEXT NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  page_ids_json TEXT NOT NULL DEFAULT '[]',
  teacher_id    TEXT NOT NULL REFERENCES users(id),
  title         TEXT NOT NULL,
  description   TEXT,
  due_at        TEXT NOT NULL,
  created_at    TEXT NOT NULL
);
CREATE INDEX assignments_class ON assignments(class_id, due_at);
