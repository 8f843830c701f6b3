#pragma once
// Full-text search: what a query asks, the index's matches, and the hits a reader gets.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db/database.hpp"

namespace quillara::records {

inline constexpr int kSearchDefaultLimit = 20;
inline constexpr int kSearchMaxLimit = 100;

struct SearchQuery {
  std::string q;
  int limit = kSearchDefaultLimit;
  std::string lang;  // the reader's interface language ("en", "pt-BR"); empty when not given

  // From the query parameters `q` (at most 200 bytes), `limit` (a number; absent: the default)
  // and `lang` (a language code; anything else counts as not given). 400 otherwise.
  static SearchQuery from_params(const std::string& q, const std::string& limit,
                                 const std::string& lang = "");
};

// A match in the index.
struct SearchMatch {
  std::string kind;
  std::string ref_id;
  std::string book_id;
  std::optional<std::string> page_id;

  static SearchMatch from_row(const db::Statement& st);
};

// A component of a matched page, in page order.
struct SearchComponent {
  std::string id;
  std::string kind;
  std::string payload_json;

  static SearchComponent from_row(const db::Statement& st);
};

struct SearchHit {
  std::string kind;
  std::string id;
  std::string book_id;
  std::optional<std::string> page_id;  // left out when absent
  nlohmann::json title;                // the stored (multilingual) title
  std::string snippet;                 // HTML-escaped, matched words in <mark>
};

void to_json(nlohmann::json& j, const SearchHit& hit);

}  // namespace quillara::records
