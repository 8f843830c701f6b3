#pragma once
// Workspace branding: read publicly by slug, read and changed by members.
#include <string>

#include "core/principal.hpp"
#include "db/database.hpp"
#include "records/tenant.hpp"

namespace quillara::service {

class TenantService {
 public:
  explicit TenantService(db::Database& db) : db_(db) {}

  // Only what the branded sign-in page draws.
  records::Branding public_branding(const std::string& slug);
  records::Branding branding(const Principal& who, const std::string& tenant_id);
  // Changes the fields present in the patch.
  records::Branding update_branding(const Principal& who, const records::BrandingUpdate& update);

 private:
  db::Database& db_;
};

}  // namespace quillara::service
