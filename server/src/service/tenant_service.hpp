#pragma once
// Workspace branding: read publicly by slug, read and changed by members.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/principal.hpp"
#include "db/database.hpp"
#include "repo/tenant_repo.hpp"

namespace quillara::service {

nlohmann::json branding_record(const repo::TenantRow& t);

class TenantService {
 public:
  explicit TenantService(db::Database& db) : db_(db) {}

  nlohmann::json public_branding(const std::string& slug);
  nlohmann::json branding(const Principal& who, const std::string& tenant_id);
  // Changes the fields present in `patch`. Without `tenant_id` the caller's workspace that they
  // may brand is used.
  nlohmann::json update_branding(const Principal& who, std::optional<std::string> tenant_id,
                                 const nlohmann::json& patch);

 private:
  db::Database& db_;
};

}  // namespace quillara::service
