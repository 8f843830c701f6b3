-- A publisher's licence for one school: a number of seats for one book during a period.
-- Seats in use are not stored: they are the school's enrolments in the book.
CREATE TABLE seat_licenses (
  id                  TEXT PRIMARY KEY,
  publisher_tenant_id TEXT NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
  school_tenant_id    TEXT NOT NULL REFERENCES tenants(id) ON DELETE CASCADE,
  book_id             TEXT NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  status              TEXT NOT NULL,
  valid_from          TEXT NOT NULL,
  valid_until         TEXT NOT NULL,
  seats_total         INTEGER NOT NULL CHECK (seats_total >= 0),
  created_at          TEXT NOT NULL
);
CREATE INDEX seat_licenses_publisher ON seat_licenses(publisher_tenant_id);
CREATE INDEX seat_licenses_school_book ON seat_licenses(school_tenant_id, book_id);
