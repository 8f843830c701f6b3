#include "service/search_service.hpp"

#include <algorithm>

#include "core/access.hpp"
#include "core/search_text.hpp"
#include "repo/book_repo.hpp"
#include "repo/search_repo.hpp"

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

json stored_title(repo::SearchRepo& search, const std::string& kind, const std::string& id) {
  const auto text = search.title_json(kind, id);
  if (!text) {
    return "";
  }
  auto parsed = json::parse(*text, nullptr, false);
  return parsed.is_discarded() ? json(*text) : parsed;
}

}  // namespace

std::vector<records::SearchHit> SearchService::search(const Principal& who,
                                                      const records::SearchQuery& request) {
  const int limit = std::clamp(request.limit, 1, records::kSearchMaxLimit);
  const std::string query = search_query(request.q);
  std::vector<records::SearchHit> hits;
  if (query.empty()) {
    return hits;
  }
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  repo::BookRepo books(*conn);
  std::vector<std::string> readable;
  for (const auto& b : books.all()) {
    if (can_read_book(who.memberships, books.access_facts(b, who.user_id))) {
      readable.push_back(b.id);
    }
  }
  if (readable.empty()) {
    return hits;
  }
  repo::SearchRepo search(*conn);
  for (auto& m : search.matches(query, readable, limit)) {
    hits.push_back({m.kind, m.ref_id, m.book_id, std::move(m.page_id),
                    stored_title(search, m.kind, m.ref_id), marked_html(m.snippet)});
  }
  return hits;
}

}  // namespace quillara::service
