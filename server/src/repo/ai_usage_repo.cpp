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
  auto st = conn_.prepare(
      "SELECT COALESCE(SUM(chars_in + chars_out), 0) FROM ai_usage WHERE user_id = ? AND at >= ?");
  st->bind(1, user_id).bind(2, since);
  return st->step() ? st->int64(0) : 0;
}

}  // namespace quillara::repo
