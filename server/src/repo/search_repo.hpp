#pragma once
// The full-text index of book titles and page text, and the stored titles its hits show.
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/search.hpp"

namespace quillara::repo {

class SearchRepo {
 public:
  explicit SearchRepo(db::Connection& conn) : conn_(conn) {}

  // Matches of an FTS5 `query` in the given books, best first (titles weigh more than text).
  std::vector<records::SearchMatch> matches(const std::string& query,
                                            const std::vector<std::string>& book_ids, int limit);
  // The stored title of a book, chapter or page (by `kind`); nullopt when there is none.
  std::optional<std::string> title_json(const std::string& kind, const std::string& id);
  // The stored description of a book; nullopt when there is none.
  std::optional<std::string> description_json(const std::string& book_id);
  // The components of a page, in page order.
  std::vector<records::SearchComponent> page_components(const std::string& page_id);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
