#pragma once
// Full-text search over the titles and page text of the books the caller may open.
#include <vector>

#include "core/principal.hpp"
#include "db/database.hpp"
#include "records/search.hpp"

namespace quillara::service {

class SearchService {
 public:
  explicit SearchService(db::Database& db) : db_(db) {}

  // Hits, best first. Every word typed matches as a prefix, case and diacritics ignored. Each
  // snippet is cut from one language of its book, as written: the one asked for when the book
  // has it, else the book's first. A book's staff get the blocks and questions of a page that
  // match as `content` and `question` hits of their own.
  std::vector<records::SearchHit> search(const Principal& who, const records::SearchQuery& request);

 private:
  db::Database& db_;
};

}  // namespace quillara::service
