#include "repo/ai_usage_repo.hpp"

#include <tuple>

namespace quillara::repo {

namespace {

// Tokens of a stored call: as counted by the service, else estimated from the characters.
constexpr const char* kTokensIn = "COALESCE(input_tokens, (chars_in + 3) / 4)";
constexpr const char* kTokensOut = "COALESCE(output_tokens, (chars_out + 3) / 4)";
constexpr const char* kModel =
    "CASE WHEN model <> '' THEN model WHEN source = 'offline' THEN 'offline' ELSE 'unknown' END";

}  // namespace

void AiUsageRepo::insert(const AiUsageRow& r) {
  conn_.run(
      "INSERT INTO ai_usage (user_id, tenant_id, agent, source, chars_in, chars_out, ok, at, "
      "model, input_tokens, output_tokens) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
      r.user_id, r.tenant_id, r.agent, r.source, r.chars_in, r.chars_out, r.ok, r.at, r.model,
      r.input_tokens, r.output_tokens);
}

std::int64_t AiUsageRepo::chars_since(const std::string& user_id, const std::string& since) {
  return conn_.query_value<std::int64_t>(
      "SELECT COALESCE(SUM(chars_in + chars_out), 0) FROM ai_usage WHERE user_id = ? AND at >= ?",
      0, user_id, since);
}

std::int64_t AiUsageRepo::workspace_calls_since(const std::string& tenant_id,
                                                const std::string& since) {
  return conn_.query_value<std::int64_t>(
      "SELECT COUNT(*) FROM ai_usage WHERE tenant_id = ? AND at >= ?", 0, tenant_id, since);
}

std::vector<records::AiUsageGroup> AiUsageRepo::workspace_usage(const std::string& tenant_id,
                                                                const std::string& since) {
  using Row =
      std::tuple<std::string, std::string, std::string, std::int64_t, std::int64_t, std::int64_t>;
  std::vector<records::AiUsageGroup> out;
  for (auto& [day, agent, model, calls, in, used_out] :
       conn_.query_all<Row>(std::string("SELECT substr(at, 1, 10), agent, ") + kModel +
                                ", COUNT(*), SUM(" + kTokensIn + "), SUM(" + kTokensOut +
                                ") FROM ai_usage WHERE tenant_id = ? AND at >= ? GROUP BY 1, 2, 3",
                            tenant_id, since)) {
    out.push_back({std::move(day), std::move(agent), std::move(model), calls, in, used_out});
  }
  return out;
}

std::vector<records::AiCall> AiUsageRepo::latest_calls(const std::string& tenant_id, int limit) {
  using Row = std::tuple<std::string, std::string, std::string, std::optional<std::string>,
                         std::int64_t, std::int64_t>;
  std::vector<records::AiCall> out;
  for (auto& [at, agent, model, user, in, used_out] :
       conn_.query_all<Row>(std::string("SELECT a.at, a.agent, ") + kModel + ", u.display_name, " +
                                kTokensIn + ", " + kTokensOut +
                                " FROM ai_usage a LEFT JOIN users u ON u.id = a.user_id WHERE "
                                "a.tenant_id = ? ORDER BY a.at DESC, a.id DESC LIMIT ?",
                            tenant_id, limit)) {
    out.push_back(
        {std::move(at), std::move(agent), std::move(model), user.value_or(""), in, used_out, 0});
  }
  return out;
}

std::vector<records::AiUsageGroup> AiUsageRepo::user_usage(const std::string& user_id,
                                                           const std::string& since) {
  using Row = std::tuple<std::string, std::int64_t, std::int64_t, std::int64_t>;
  std::vector<records::AiUsageGroup> out;
  for (auto& [model, calls, in, used_out] : conn_.query_all<Row>(
           std::string("SELECT ") + kModel + ", COUNT(*), SUM(" + kTokensIn + "), SUM(" +
               kTokensOut + ") FROM ai_usage WHERE user_id = ? AND at >= ? GROUP BY 1",
           user_id, since)) {
    out.push_back({"", "", std::move(model), calls, in, used_out});
  }
  return out;
}

}  // namespace quillara::repo
