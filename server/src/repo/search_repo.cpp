/*
 * Runs full-text queries over search_index, limited to a set of books. It also fetches the stored
 * titles, descriptions and page components used to show the hits.
 */
#include "repo/search_repo.hpp"

#include <nlohmann/json.hpp>

namespace quillara::repo {

// The book list goes in as a single JSON array parameter and json_each unpacks it, so any number
// of books binds as one value and an empty list matches nothing. bm25 gives better matches lower
// scores, so ascending order puts the best first. The weights give the fifth column 4 and the
// sixth 1, while the first four contribute nothing.
std::vector<records::SearchMatch> SearchRepo::matches(const std::string& query,
                                                      const std::vector<std::string>& book_ids,
                                                      int limit) {
  // The book filter runs on the (small) set of matches.
  return conn_.query_all<records::SearchMatch>(
      "SELECT kind, ref_id, book_id, page_id "
      "FROM search_index WHERE search_index MATCH ? "
      "AND book_id IN (SELECT value FROM json_each(?)) "
      "ORDER BY bm25(search_index, 0, 0, 0, 0, 4.0, 1.0) LIMIT ?",
      query, nlohmann::json(book_ids).dump(), limit);
}

std::optional<std::string> SearchRepo::title_json(const std::string& kind, const std::string& id) {
  // Any kind other than book or chapter reads from pages.
  const char* sql = kind == "book"      ? "SELECT title_json FROM books WHERE id = ?"
                    : kind == "chapter" ? "SELECT title_json FROM chapters WHERE id = ?"
                                        : "SELECT title_json FROM pages WHERE id = ?";
  // The outer optional is empty when no row matches, and the inner one when title_json is NULL.
  // value_or folds both cases into nullopt.
  return conn_.query_one<std::optional<std::string>>(sql, id).value_or(std::nullopt);
}

std::optional<std::string> SearchRepo::description_json(const std::string& book_id) {
  return conn_
      .query_one<std::optional<std::string>>("SELECT description_json FROM books WHERE id = ?",
                                             book_id)
      .value_or(std::nullopt);
}

std::vector<records::SearchComponent> SearchRepo::page_components(const std::string& page_id) {
  // id breaks ties in ord, so the order is fixed.
  return conn_.query_all<records::SearchComponent>(
      "SELECT id, kind, payload_json FROM components WHERE page_id = ? ORDER BY ord, id", page_id);
}

}  // namespace quillara::repo
