#include "repo/ai_usage_repo.h"

namespace quillara::repo {

void AiUsageRepo::insert(const AiUsageRow& r) {
  conn_.run(
      "INSERT INTO ai_usage (user_id, tenant_id, agent, source, chars_in, chars_out, ok, at) "
      "VALUES (?,?,?,?,?,?,?,?)",
      r.user_id, r.tenant_id, r.agent, r.source, r.chars_in, r.chars_out, r.ok, r.at);
}

}  // namespace quillara::repo
