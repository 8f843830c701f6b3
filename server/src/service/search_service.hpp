#pragma once
// Full-text search over the titles and page text of the books the caller may open.
#include <nlohmann/json.hpp>
#include <string>

#include "core/principal.hpp"
#include "db/database.hpp"

namespace quillara::service {

inline constexpr int kSearchDefaultLimit = 20;
inline constexpr int kSearchMaxLimit = 100;

class SearchService {
 public:
  explicit SearchService(db::Database& db) : db_(db) {}

  // Hits, best first: {kind, id, title, snippet, book_id, page_id?}. `title` is the stored
  // (multilingual) title; `snippet` is HTML-escaped text with the matched words in <mark>.
  // Every word typed matches as a prefix, case and diacritics ignored.
  nlohmann::json search(const Principal& who, const std::string& q, int limit);

 private:
  db::Database& db_;
};

}  // namespace quillara::service
