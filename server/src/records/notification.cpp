/*
 * Maps a stored notification's seven columns by position onto Notification and writes it as JSON,
 * always with id, kind, title and created_at, and with body, link and read_at only when set.
 */
#include "records/notification.hpp"

namespace quillara::records {

Notification Notification::from_row(const db::Statement& st) {
  return {st.text(0),          st.text(1), st.text(2),         st.optional_text(3),
          st.optional_text(4), st.text(5), st.optional_text(6)};
}

void to_json(nlohmann::json& j, const Notification& n) {
  j = {{"id", n.id}, {"kind", n.kind}, {"title", n.title}, {"created_at", n.created_at}};
  if (n.body) {
    j["body"] = *n.body;
  }
  if (n.link) {
    j["link"] = *n.link;
  }
  if (n.read_at) {
    j["read_at"] = *n.read_at;
  }
}

}  // namespace quillara::records
