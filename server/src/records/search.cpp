#include "records/search.hpp"

#include "http/errors.hpp"

namespace quillara::records {

SearchQuery SearchQuery::from_params(const std::string& q, const std::string& limit) {
  SearchQuery out{q};
  if (!limit.empty()) {
    try {
      out.limit = std::stoi(limit);
    } catch (const std::exception&) {
      throw http::bad_request("Parameter 'limit' must be a number.");
    }
  }
  if (q.size() > 200) {
    throw http::bad_request("Parameter 'q' is too long.");
  }
  return out;
}

SearchMatch SearchMatch::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1), st.text(2), st.optional_text(3), st.text(4)};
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
