/*
 * Parses search query parameters, maps index matches and page components by column position, and
 * writes hits as JSON, with page_id only when present.
 */
#include "records/search.hpp"

#include "http/errors.hpp"

namespace quillara::records {

namespace {
// "en", "tr", "pt-BR": two lower-case letters and an optional region.
bool is_language_tag(const std::string& text) {
  // The size test runs before any character is read: "en" and "pt-BR" pass, while "EN", "en-us"
  // and "eng" fail.
  const auto letter = [](char c, char from, char to) { return c >= from && c <= to; };
  return (text.size() == 2 || (text.size() == 5 && text[2] == '-' && letter(text[3], 'A', 'Z') &&
                               letter(text[4], 'A', 'Z'))) &&
         letter(text[0], 'a', 'z') && letter(text[1], 'a', 'z');
}
}  // namespace

SearchQuery SearchQuery::from_params(const std::string& q, const std::string& limit,
                                     const std::string& lang) {
  SearchQuery out{q};
  // A malformed language is dropped and left empty rather than refused.
  if (is_language_tag(lang)) {
    out.lang = lang;
  }
  if (!limit.empty()) {
    try {
      // std::stoi reads a leading number, so "12abc" gives 12; non-numeric text or a value out of
      // int range throws and becomes a 400.
      out.limit = std::stoi(limit);
    } catch (const std::exception&) {
      throw http::bad_request("Parameter 'limit' must be a number.");
    }
  }
  // The length is counted in bytes and checked after limit, so a bad limit is reported first.
  if (q.size() > 200) {
    throw http::bad_request("Parameter 'q' is too long.");
  }
  return out;
}

SearchMatch SearchMatch::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1), st.text(2), st.optional_text(3)};
}

SearchComponent SearchComponent::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1), st.text(2)};
}

void to_json(nlohmann::json& j, const SearchHit& hit) {
  j = {{"kind", hit.kind},
       {"id", hit.id},
       {"book_id", hit.book_id},
       {"title", hit.title},
       {"snippet", hit.snippet}};
  if (hit.page_id) {
    j["page_id"] = *hit.page_id;
  }
}

}  // namespace quillara::records
