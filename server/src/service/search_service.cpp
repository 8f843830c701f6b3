#include "service/search_service.hpp"

#include <algorithm>
#include <map>

#include "core/access.hpp"
#include "core/content.hpp"
#include "core/search_text.hpp"
#include "repo/book_repo.hpp"
#include "repo/search_repo.hpp"

namespace quillara::service {

using nlohmann::json;

namespace {

// What a search needs to know of a book it may show.
struct OpenBook {
  bool staff = false;  // the caller writes this book's content
  std::string lang;    // the language its snippets are cut from
};

// The language asked for when the book's title has it (or is no multilingual value); else the
// book's first language in the order the client picks a title's text: English, Turkish, then
// the first the title holds (English for a plain title and no language asked).
std::string snippet_language(const std::optional<std::string>& title, const std::string& asked) {
  const auto langs = title ? stored_languages(*title) : std::vector<std::string>{};
  const auto has = [&langs](const std::string& code) {
    return std::find(langs.begin(), langs.end(), code) != langs.end();
  };
  if (!asked.empty() && (langs.empty() || has(asked))) {
    return asked;
  }
  for (const char* preferred : {"en", "tr"}) {
    if (has(preferred)) {
      return preferred;
    }
  }
  return langs.empty() ? std::string("en") : langs.front();
}

// The snippet of the first text holding a match; without one, the start of the first text
// that is not empty.
std::string snippet_of(const std::vector<std::string>& texts, const std::string& typed) {
  std::string fallback;
  for (const auto& text : texts) {
    auto cut = cut_snippet(text, typed);
    if (cut.marked) {
      return cut.html;
    }
    if (fallback.empty()) {
      fallback = std::move(cut.html);
    }
  }
  return fallback;
}

json parsed_title(const std::optional<std::string>& text) {
  if (!text) {
    return "";
  }
  auto parsed = json::parse(*text, nullptr, false);
  return parsed.is_discarded() ? json(*text) : parsed;
}

class HitMaker {
 public:
  HitMaker(repo::SearchRepo& search, const std::string& typed) : search_(search), typed_(typed) {}

  // The hits of one match of the index, for a reader or for the book's staff.
  void add(const records::SearchMatch& m, const OpenBook& book,
           std::vector<records::SearchHit>& hits) {
    const auto title = search_.title_json(m.kind, m.ref_id);
    const auto title_text = title ? language_text(*title, book.lang) : std::string();
    if (m.kind == "book") {
      const auto about = search_.description_json(m.ref_id);
      const auto about_text = about ? language_text(*about, book.lang) : std::string();
      hits.push_back(hit(m, m.kind, m.ref_id, title, {about_text, title_text}));
    } else if (m.kind != "page") {
      hits.push_back(hit(m, m.kind, m.ref_id, title, {title_text}));
    } else if (book.staff) {
      add_blocks(m, book, title, title_text, hits);
    } else {
      std::string body;
      for (const auto& c : search_.page_components(m.ref_id)) {
        const auto text = language_text(c.payload_json, book.lang);
        body += body.empty() || text.empty() ? text : " " + text;
      }
      hits.push_back(hit(m, m.kind, m.ref_id, title, {body, title_text}));
    }
  }

 private:
  records::SearchHit hit(const records::SearchMatch& m, const std::string& kind,
                         const std::string& id, const std::optional<std::string>& title,
                         const std::vector<std::string>& texts) const {
    return {kind, id, m.book_id, m.page_id, parsed_title(title), snippet_of(texts, typed_)};
  }

  // A page for its staff: a hit for the title when it matches, one for every block that
  // matches (`question` for a question, else `content`); the page alone when the words are
  // spread over several blocks.
  void add_blocks(const records::SearchMatch& m, const OpenBook& book,
                  const std::optional<std::string>& title, const std::string& title_text,
                  std::vector<records::SearchHit>& hits) {
    const auto before = hits.size();
    if (title && matches_typed(search_text(*title), typed_)) {
      hits.push_back(hit(m, m.kind, m.ref_id, title, {title_text}));
    }
    for (const auto& c : search_.page_components(m.ref_id)) {
      if (!matches_typed(search_text(c.payload_json), typed_)) {
        continue;
      }
      const auto payload = json::parse(c.payload_json, nullptr, false);
      const bool question = !payload.is_discarded() && is_question(c.kind, payload);
      hits.push_back(hit(m, question ? "question" : "content", c.id, title,
                         {language_text(c.payload_json, book.lang)}));
    }
    if (hits.size() == before) {
      hits.push_back(hit(m, m.kind, m.ref_id, title, {title_text}));
    }
  }

  repo::SearchRepo& search_;
  const std::string& typed_;
};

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
  repo::SearchRepo search(*conn);
  std::map<std::string, OpenBook> open;
  std::vector<std::string> readable;
  for (const auto& b : books.all()) {
    if (can_read_book(who.memberships, books.access_facts(b, who.user_id))) {
      open[b.id] = {can_edit_book(who.memberships, b.tenant_id),
                    snippet_language(search.title_json("book", b.id), request.lang)};
      readable.push_back(b.id);
    }
  }
  if (readable.empty()) {
    return hits;
  }
  HitMaker maker(search, request.q);
  for (const auto& m : search.matches(query, readable, limit)) {
    maker.add(m, open.at(m.book_id), hits);
    if (hits.size() >= static_cast<std::size_t>(limit)) {
      hits.resize(static_cast<std::size_t>(limit));
      break;
    }
  }
  return hits;
}

}  // namespace quillara::service
