#pragma once
// Workspaces (publishers, schools and the platform's own) with their branding.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db/database.hpp"

namespace quillara::repo {

struct TenantRow {
  std::string id;
  std::string slug;
  std::string name;
  std::string kind;
  std::string plan = "starter";
  std::string data_region = "eu-west";
  bool consent_dpa = false;
  std::optional<std::string> logo_url;
  std::optional<std::string> brand_color;
  std::optional<std::string> brand_color_dark;
  std::optional<std::string> theme_preset_id;
  nlohmann::json branding = nlohmann::json::object();
  std::string created_at;

  // Columns in the order of the fields; `branding` is stored as JSON text, and anything but an
  // object reads as {}.
  static TenantRow from_row(const db::Statement& st);
};

class TenantRepo {
 public:
  explicit TenantRepo(db::Connection& conn) : conn_(conn) {}
  std::optional<TenantRow> by_id(const std::string& id);
  std::optional<TenantRow> by_slug(const std::string& slug);
  void insert(const TenantRow& t);
  void update_branding(const TenantRow& t);

 private:
  std::optional<TenantRow> one(const char* where, const std::string& value);
  db::Connection& conn_;
};

}  // namespace quillara::repo
