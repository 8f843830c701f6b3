#pragma once
// The notification inbox: one notification as stored and as its owner reads it.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db/database.hpp"

namespace quillara::records {

struct Notification {
  std::string id;
  std::string kind;
  std::string title;
  std::optional<std::string> body;
  std::optional<std::string> link;
  std::string created_at;
  std::optional<std::string> read_at;

  // Columns: id, kind, title, body, link, created_at, read_at.
  static Notification from_row(const db::Statement& st);
};

// Empty body, link and read_at are left out rather than null.
void to_json(nlohmann::json& j, const Notification& n);

}  // namespace quillara::records
