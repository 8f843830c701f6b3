/*
 * Builds a workspace's branding reply from its tenant row, adding the contract fields only when
 * asked, and reads a branding change from a request body, keeping the sent fields as a patch.
 */
#include "records/tenant.hpp"

#include "records/common.hpp"

namespace quillara::records {

using nlohmann::json;

Branding Branding::of(const repo::TenantRow& t, bool with_contract) {
  Branding out{t.id,
               t.slug,
               t.name,
               t.kind,
               t.logo_url,
               t.brand_color,
               t.brand_color_dark,
               t.theme_preset_id,
               t.branding,
               std::nullopt};
  // Without the flag, contract stays empty and to_json leaves out plan, region, consent and
  // creation time.
  if (with_contract) {
    out.contract = Contract{t.plan, t.data_region, t.consent_dpa, t.created_at};
  }
  return out;
}

void to_json(json& j, const Branding& b) {
  j = {{"id", b.id},
       {"slug", b.slug},
       {"name", b.name},
       {"kind", b.kind},
       {"logo_url", or_null(b.logo_url)},
       {"brand_color", or_null(b.brand_color)},
       {"brand_color_dark", or_null(b.brand_color_dark)},
       {"theme_preset_id", or_null(b.theme_preset_id)},
       {"branding", b.branding}};
  if (b.contract) {
    j["plan"] = b.contract->plan;
    j["data_region"] = b.contract->data_region;
    j["consent_dpa"] = b.contract->consent_dpa;
    j["created_at"] = b.contract->created_at;
  }
}

BrandingUpdate BrandingUpdate::from_body(const http::Body& body,
                                         const std::string& query_tenant_id) {
  BrandingUpdate out{body.optional_string("tenant_id", 80), body.json()};
  // The body's tenant_id wins; the query's is used only when the body has none and it is
  // non-empty.
  if (!out.tenant_id && !query_tenant_id.empty()) {
    out.tenant_id = query_tenant_id;
  }
  // tenant_id is removed from the patch wherever it came from, so only fields to change remain.
  out.patch.erase("tenant_id");
  return out;
}

}  // namespace quillara::records
