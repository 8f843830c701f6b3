-- Pages a reader saved to come back to: at most one bookmark per reader and page.

CREATE TABLE bookmarks (
  id         TEXT PRIMARY KEY,
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  book_id    TEXT NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  page_id    TEXT NOT NULL REFERENCES pages(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  UNIQUE (user_id, page_id)
);
CREATE INDEX bookmarks_user_book ON bookmarks(user_id, book_id);
