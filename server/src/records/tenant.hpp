#pragma once
// A workspace's branding as members and the public read it, and the change of it.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "http/body.hpp"
#include "repo/tenant_repo.hpp"

namespace quillara::records {

struct Branding {
  // What only members see: the workspace's contract and its age.
  struct Contract {
    std::string plan;
    std::string data_region;
    bool consent_dpa = false;
    std::string created_at;
  };

  std::string id;
  std::string slug;
  std::string name;
  std::string kind;
  std::optional<std::string> logo_url;
  std::optional<std::string> brand_color;
  std::optional<std::string> brand_color_dark;
  std::optional<std::string> theme_preset_id;
  nlohmann::json branding = nlohmann::json::object();
  std::optional<Contract> contract;  // left out of what anybody may read

  static Branding of(const repo::TenantRow& t, bool with_contract);
};

void to_json(nlohmann::json& j, const Branding& b);

struct BrandingUpdate {
  // The workspace; without one, the caller's workspace that they may brand.
  std::optional<std::string> tenant_id;
  // The fields to change, as sent: they are checked once the caller may change the workspace.
  nlohmann::json patch;

  // `tenant_id` of the body (at most 80 characters), or else of the query.
  static BrandingUpdate from_body(const http::Body& body, const std::string& query_tenant_id);
};

}  // namespace quillara::records
