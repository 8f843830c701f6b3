#pragma once
// The record of AI use, for the workspaces' AI figures.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/publisher_stats.hpp"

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
  std::string model;  // the model that answered; "offline" for this server's own work
  // Token counts as the service reported them; none means estimated from the characters.
  std::optional<std::int64_t> input_tokens;
  std::optional<std::int64_t> output_tokens;
};

class AiUsageRepo {
 public:
  explicit AiUsageRepo(db::Connection& conn) : conn_(conn) {}
  void insert(const AiUsageRow& row);
  // Characters in and out of a user's uses at or after `since`.
  std::int64_t chars_since(const std::string& user_id, const std::string& since);

  // A workspace's calls at or after `since`.
  std::int64_t workspace_calls_since(const std::string& tenant_id, const std::string& since);
  // A workspace's calls at or after `since`, summed by day, agent and model.
  std::vector<records::AiUsageGroup> workspace_usage(const std::string& tenant_id,
                                                     const std::string& since);
  // The workspace's latest `limit` calls, newest first (not yet priced).
  std::vector<records::AiCall> latest_calls(const std::string& tenant_id, int limit);
  // A user's calls at or after `since`, summed by model (day and agent left empty).
  std::vector<records::AiUsageGroup> user_usage(const std::string& user_id,
                                                const std::string& since);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
