#include "service/search_service.hpp"

#include <algorithm>

#include "core/access.hpp"
#include "core/search_text.hpp"
#include "repo/book_repo.hpp"

namespace quillara::service {

using nlohmann::json;

namespace {

// FTS5 marks the match with these control characters; everything else is escaped before they
// become <mark> tags, so the snippet is safe to read as HTML.
constexpr char kOpen = '\x02';
constexpr char kClose = '\x03';

std::string marked_html(const std::string& snippet) {
  std::string out;
  out.reserve(snippet.size() + 16);
  for (const char c : snippet) {
    switch (c) {
      case kOpen:
        out += "<mark>";
        break;
      case kClose:
        out += "</mark>";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

json stored_title(db::Connection& conn, const std::string& kind, const std::string& id) {
  const char* sql = kind == "book"      ? "SELECT title_json FROM books WHERE id = ?"
                    : kind == "chapter" ? "SELECT title_json FROM chapters WHERE id = ?"
                                        : "SELECT title_json FROM pages WHERE id = ?";
  auto st = conn.prepare(sql);
  st->bind_all(id);
  if (!st->step() || st->is_null(0)) {
    return "";
  }
  auto parsed = json::parse(st->text(0), nullptr, false);
  return parsed.is_discarded() ? json(st->text(0)) : parsed;
}

}  // namespace

json SearchService::search(const Principal& who, const std::string& q, int limit) {
  limit = std::clamp(limit, 1, kSearchMaxLimit);
  const std::string query = search_query(q);
  json hits = json::array();
  if (query.empty()) {
    return hits;
  }
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  repo::BookRepo books(*conn);
  json readable = json::array();
  for (const auto& b : books.all()) {
    if (can_read_book(who.memberships, books.access_facts(b, who.user_id))) {
      readable.push_back(b.id);
    }
  }
  if (readable.empty()) {
    return hits;
  }
  // Titles weigh more than body text; the book filter runs on the (small) set of matches.
  auto st = conn->prepare(
      "SELECT kind, ref_id, book_id, page_id, "
      "snippet(search_index, -1, char(2), char(3), '…', 24) "
      "FROM search_index WHERE search_index MATCH ? "
      "AND book_id IN (SELECT value FROM json_each(?)) "
      "ORDER BY bm25(search_index, 0, 0, 0, 0, 4.0, 1.0) LIMIT ?");
  st->bind_all(query, readable.dump(), limit);
  while (st->step()) {
    const std::string kind = st->text(0);
    json hit = {{"kind", kind},
                {"id", st->text(1)},
                {"book_id", st->text(2)},
                {"title", stored_title(*conn, kind, st->text(1))},
                {"snippet", marked_html(st->text(4))}};
    if (!st->is_null(3)) {
      hit["page_id"] = st->text(3);
    }
    hits.push_back(std::move(hit));
  }
  return hits;
}

}  // namespace quillara::service
