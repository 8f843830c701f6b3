#pragma once
// The record of AI use, for the workspaces' AI figures.
#include <cstdint>
#include <optional>
#include <string>

#include "db/database.hpp"

namespace quillara::repo {

struct AiUsageRow {
  std::string user_id;
  std::optional<std::string> tenant_id;
  std::string agent;
  std::string source;  // "offline" or "model"
  std::int64_t chars_in = 0;
  std::int64_t chars_out = 0;
  bool ok = false;
  std::string at;
};

class AiUsageRepo {
 public:
  explicit AiUsageRepo(db::Connection& conn) : conn_(conn) {}
  void insert(const AiUsageRow& row);
  // Characters in and out of a user's uses at or after `since`.
  std::int64_t chars_since(const std::string& user_id, const std::string& since);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
