/*
 * Records each AI use and totals the characters a user has sent and received since a given time.
 */
#include "repo/ai_usage_repo.hpp"

namespace quillara::repo {

void AiUsageRepo::insert(const AiUsageRow& r) {
  conn_.run(
      "INSERT INTO ai_usage (user_id, tenant_id, agent, source, chars_in, chars_out, ok, at, "
      "model, input_tokens, output_tokens) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
      r.user_id, r.tenant_id, r.agent, r.source, r.chars_in, r.chars_out, r.ok, r.at, r.model,
      r.input_tokens, r.output_tokens);
}

std::int64_t AiUsageRepo::chars_since(const std::string& user_id, const std::string& since) {
  // COALESCE turns the empty sum of a user with no uses into 0; `at >= ?` compares values as
  // stored, so `since` must share their format.
  return conn_.query_value<std::int64_t>(
      "SELECT COALESCE(SUM(chars_in + chars_out), 0) FROM ai_usage WHERE user_id = ? AND at >= ?",
      0, user_id, since);
}

}  // namespace quillara::repo
