/*
 * Maps the stored rows behind hard questions and book figures by column position, parsing the
 * stored JSON columns, and writes AiUsage as JSON. That JSON nests calls_24h under last_24h.calls.
 */
#include "records/publisher_stats.hpp"

#include "db/stored_json.hpp"

namespace quillara::records {

using nlohmann::json;

HardQuestion HardQuestion::from_row(const db::Statement& st) {
  // Column 7 may be absent; when the payload is not an object, or has no stem, the stem is "".
  const json payload = db::stored_json(st.optional_text(7), nullptr);
  return {st.text(0),
          st.text(1),
          st.int64(2),
          st.int64(3),
          st.text(4),
          st.int64(5),
          st.int64(6),
          payload.is_object() ? payload.value("stem", json("")) : json(""),
          db::stored_json(st.text(8), "")};
}

BookFigures BookFigures::from_row(const db::Statement& st) {
  return {st.text(0),  db::stored_json(st.text(1), ""),
          st.text(2),  st.int64(3),
          st.int64(4), st.int64(5),
          st.int64(6)};
}

void to_json(json& out, const AiUsage& u) {
  out = {{"last_24h", {{"calls", u.calls_24h}}},
         {"last_30d", u.last_30d},
         {"daily", u.daily},
         {"by_agent", u.by_agent},
         {"by_model", u.by_model},
         {"recent", u.recent}};
}

}  // namespace quillara::records
