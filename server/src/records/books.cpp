/*
 * Reads book, chapter, page and component rows and writes them as the nested JSON of a book. Text
 * columns that hold JSON are decoded with stored_json and a fallback. The node writers reuse the
 * row writers and drop the parent id, since the nesting already shows it. BookSummary, FullBook
 * and MarketplaceEntry are three views of one BookRow.
 */
#include "records/books.hpp"

#include "db/stored_json.hpp"

namespace quillara::records {

using db::stored_json;
using nlohmann::json;

BookRow BookRow::from_row(const db::Statement& st) {
  BookRow b;
  b.id = st.text(0);
  b.tenant_id = st.text(1);
  // Title, description and authors are stored as JSON text; the second argument is the fallback
  // passed to stored_json.
  b.title = stored_json(st.text(2), "");
  b.description = stored_json(st.text(3), "");
  b.authors = stored_json(st.text(4), json::array());
  b.cover_url = st.optional_text(5);
  b.version = st.text(6);
  b.status = st.text(7);
  b.created_at = st.text(8);
  b.updated_at = st.text(9);
  b.published_at = st.optional_text(10);
  b.chapter_count = st.integer(11);
  b.page_count = st.integer(12);
  b.publisher_name = st.text(13);
  b.publisher_slug = st.text(14);
  // True only when column 15 is exactly "publisher".
  b.from_publisher = st.text(15) == "publisher";
  return b;
}

ChapterRow ChapterRow::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1), st.int64(2), stored_json(st.optional_text(3), "")};
}

PageRow PageRow::from_row(const db::Statement& st) {
  // The title stays none when column 3 is NULL, and the reply then leaves it out.
  PageRow p{st.text(0), st.text(1), st.int64(2), std::nullopt};
  if (!st.is_null(3)) {
    p.title = stored_json(st.text(3), "");
  }
  return p;
}

ComponentRow ComponentRow::from_row(const db::Statement& st) {
  // The payload stays none when column 4 is NULL, so the component's JSON then has no "payload"
  // key.
  ComponentRow c{st.text(0), st.text(1), st.int64(2), st.text(3), std::nullopt};
  if (!st.is_null(4)) {
    c.payload = stored_json(st.text(4), json::object());
  }
  return c;
}

void to_json(json& out, const ChapterRow& c) {
  out = {{"id", c.id}, {"book_id", c.book_id}, {"order", c.order}, {"title", c.title}};
}

void to_json(json& out, const PageRow& p) {
  out = {{"id", p.id}, {"chapter_id", p.chapter_id}, {"order", p.order}};
  if (p.title) {
    out["title"] = *p.title;
  }
}

void to_json(json& out, const ComponentRow& c) {
  out = {{"id", c.id}, {"page_id", c.page_id}, {"order", c.order}, {"kind", c.kind}};
  if (c.payload) {
    out["payload"] = *c.payload;
  }
}

void to_json(json& out, const PageNode& p) {
  out = p.page;
  // A page under a chapter drops chapter_id, and each of its components drops page_id, because the
  // parent already holds them.
  out.erase("chapter_id");
  out["components"] = json::array();
  for (const auto& c : p.components) {
    json component = c;
    component.erase("page_id");
    out["components"].push_back(std::move(component));
  }
}

void to_json(json& out, const ChapterNode& c) {
  out = c.chapter;
  // The chapter drops book_id for the same reason, and its pages are written through the PageNode
  // writer above.
  out.erase("book_id");
  out["pages"] = json::array();
  for (const auto& p : c.pages) {
    out["pages"].push_back(p);
  }
}

void to_json(json& out, const BookSummary& s) {
  const auto& b = s.book;
  out = {{"id", b.id},
         {"tenant_id", b.tenant_id},
         {"title", b.title},
         {"description", b.description},
         {"version", b.version},
         {"status", b.status},
         {"chapter_count", b.chapter_count},
         {"page_count", b.page_count},
         {"updated_at", b.updated_at},
         {"publisher_name", b.publisher_name}};
  // Optional fields are left out rather than sent as null.
  if (b.cover_url) {
    out["cover_url"] = *b.cover_url;
  }
}

void to_json(json& out, const FullBook& f) {
  // The summary fields come first; authors and the chapter tree are added only in the full view.
  to_json(out, BookSummary{f.book});
  out["authors"] = f.book.authors;
  out["chapters"] = json::array();
  for (const auto& c : f.chapters) {
    out["chapters"].push_back(c);
  }
}

void to_json(json& out, const MarketplaceEntry& e) {
  const auto& b = e.book;
  // Uses book_id in place of id, and adds publisher_slug and authors. The cover and the
  // publication time appear only when set.
  out = {{"book_id", b.id},
         {"title", b.title},
         {"description", b.description},
         {"publisher_name", b.publisher_name},
         {"publisher_slug", b.publisher_slug},
         {"tenant_id", b.tenant_id},
         {"chapter_count", b.chapter_count},
         {"page_count", b.page_count},
         {"authors", b.authors},
         {"version", b.version},
         {"updated_at", b.updated_at}};
  if (b.cover_url) {
    out["cover_url"] = *b.cover_url;
  }
  if (b.published_at) {
    out["published_at"] = *b.published_at;
  }
}

}  // namespace quillara::records
