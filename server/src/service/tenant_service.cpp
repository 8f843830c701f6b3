/*
 * Reads and changes a workspace's branding. The public read is found by slug; the member read and
 * the update are found by tenant id and checked against the caller's memberships. An update loads
 * the workspace, applies each field present in the JSON patch to that copy, and saves it in one
 * transaction. Any invalid field throws before the save, so a patch is stored whole or not at all.
 */
#include "service/tenant_service.hpp"

#include "core/access.hpp"
#include "core/media_rules.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"

namespace quillara::service {

using http::bad_request;
using nlohmann::json;

records::Branding TenantService::public_branding(const std::string& slug) {
  auto conn = db_.acquire();
  // A malformed slug skips the query and gets the same 404 as an unknown one. The platform
  // workspace is hidden the same way.
  const auto t = is_slug(slug) ? repo::TenantRepo(*conn).by_slug(slug) : std::nullopt;
  if (!t || t->kind == "platform") {
    throw http::not_found("No workspace with this address.");
  }
  // Anybody may ask: only what the branded sign-in page draws, never the workspace's contract
  // (plan, data region, data processing consent) or dates.
  return records::Branding::of(*t, false);
}

records::Branding TenantService::branding(const Principal& who, const std::string& tenant_id) {
  if (tenant_id.empty()) {
    throw bad_request("Query parameter 'tenant_id' is required.");
  }
  auto conn = db_.acquire();
  // A malformed id gets the same 404 as a missing workspace. The permission check comes only after
  // the workspace has been found.
  const auto t = is_identifier(tenant_id) ? repo::TenantRepo(*conn).by_id(tenant_id) : std::nullopt;
  if (!t) {
    throw http::not_found("No such workspace.");
  }
  if (!can_view_branding(who.memberships, t->id)) {
    throw http::forbidden();
  }
  return records::Branding::of(*t, true);
}

namespace {

// A missing key and an explicit null both give nullopt. Any other non-string value is refused with
// 400.
std::optional<std::string> optional_text_field(const json& patch, const char* name) {
  const auto it = patch.find(name);
  if (it == patch.end() || it->is_null()) {
    return std::nullopt;
  }
  if (!it->is_string()) {
    throw bad_request(std::string("Field '") + name + "' must be a string.");
  }
  return it->get<std::string>();
}

// Applies one nullable text field: absent leaves it, null or "" clears it, otherwise `valid`
// must hold.
// An image address a workspace may store: also refuses dot segments hidden by encoding.
bool is_stored_image(const std::string& s) {
  return is_image_reference(s) && is_safe_image_reference(s);
}

// The contains check comes first so that an absent key leaves the target untouched, while null and
// "" both clear it. Only a non-empty string reaches `valid`. For example, {"brand_color": ""}
// clears the colour, and {"brand_color": 5} gets 400 "must be a string".
void apply(const json& patch, const char* name, std::optional<std::string>& target,
           bool (*valid)(const std::string&), const char* expectation) {
  if (!patch.contains(name)) {
    return;
  }
  const auto value = optional_text_field(patch, name);
  if (!value || value->empty()) {
    target.reset();
    return;
  }
  if (!valid(*value)) {
    throw bad_request(std::string("Field '") + name + "' " + expectation);
  }
  target = *value;
}

void apply_branding(const json& patch, json& branding) {
  // Keys are checked and written one at a time, so an error on a later key leaves earlier keys in
  // `branding`. update_branding throws before saving, though, so none of them are stored.
  for (const auto& [key, value] : patch.items()) {
    if (key == "welcomeMessage" || key == "loginTagline") {
      if (!value.is_null() && !is_multilingual_text(value, 500)) {
        throw bad_request("Field 'branding." + key + "' must map language codes to texts.");
      }
    } else if (key == "heroImage") {
      // An empty string passes and is stored as "", whereas null removes the key.
      if (!value.is_null() && !(value.is_string() && (value.get<std::string>().empty() ||
                                                      is_stored_image(value.get<std::string>())))) {
        throw bad_request("Field 'branding.heroImage' must be an https:// address.");
      }
    } else if (key == "layoutPreset") {
      if (!value.is_null() && !(value.is_string() && is_slug(value.get<std::string>()))) {
        throw bad_request("Field 'branding.layoutPreset' must be a layout id.");
      }
    } else if (key == "themeTokens") {
      if (!value.is_null() && !value.is_object()) {
        throw bad_request("Field 'branding.themeTokens' must be an object.");
      }
      for (const auto& [token, v] : value.items()) {
        // Each token name may have at most 60 characters, and each value must be a string of at
        // most 200 characters.
        if (token.size() > 60 || !v.is_string() || v.get<std::string>().size() > 200) {
          throw bad_request("Field 'branding.themeTokens' must map token names to texts.");
        }
      }
    } else {
      throw bad_request("Unknown branding field '" + key + "'.");
    }
    // Null removes the key; any other accepted value replaces the old one as a whole.
    if (value.is_null()) {
      branding.erase(key);
    } else {
      branding[key] = value;
    }
  }
}

}  // namespace

records::Branding TenantService::update_branding(const Principal& who,
                                                 const records::BrandingUpdate& update) {
  std::optional<std::string> tenant_id = update.tenant_id;
  const json& patch = update.patch;
  if (!tenant_id) {
    // Without a tenant id, the first membership that may edit branding and is not a super admin is
    // chosen. A caller with no such membership gets 403.
    for (const auto& m : who.memberships) {
      if (can_edit_branding(who.memberships, m.tenant_id) && m.role != Role::kSuperAdmin) {
        tenant_id = m.tenant_id;
        break;
      }
    }
    if (!tenant_id) {
      throw http::forbidden("Your role in this workspace may not change its branding.");
    }
  }
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::TenantRepo tenants(*conn);
  auto t = is_identifier(*tenant_id) ? tenants.by_id(*tenant_id) : std::nullopt;
  if (!t) {
    throw http::not_found("No such workspace.");
  }
  // This runs again for an explicit tenant id, which the loop above never checked.
  if (!can_edit_branding(who.memberships, t->id)) {
    throw http::forbidden("Your role in this workspace may not change its branding.");
  }
  // Fields are applied in this order, and the first invalid one throws with nothing saved.
  apply(patch, "logo_url", t->logo_url, is_stored_image,
        "must be an https:// address or an uploaded file.");
  apply(patch, "brand_color", t->brand_color, is_hex_colour, "must be a colour like #8f1e1e.");
  apply(patch, "brand_color_dark", t->brand_color_dark, is_hex_colour,
        "must be a colour like #5a0f0f.");
  apply(patch, "theme_preset_id", t->theme_preset_id, is_slug, "must be a theme id.");
  if (patch.contains("branding") && !patch["branding"].is_null()) {
    if (!patch["branding"].is_object()) {
      throw bad_request("Field 'branding' must be an object.");
    }
    apply_branding(patch["branding"], t->branding);
  }
  tenants.update_branding(*t);
  tx.commit();
  return records::Branding::of(*t, true);
}

}  // namespace quillara::service
