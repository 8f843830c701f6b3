/*
 * Reads and writes workspace rows. from_row maps columns by position, so the SELECT in one must
 * list them in the same order as the indexes in from_row. Branding is kept as JSON text and parsed
 * leniently on read.
 */
#include "repo/tenant_repo.hpp"

namespace quillara::repo {

TenantRow TenantRow::from_row(const db::Statement& st) {
  TenantRow t;
  t.id = st.text(0);
  t.slug = st.text(1);
  t.name = st.text(2);
  t.kind = st.text(3);
  t.plan = st.text(4);
  t.data_region = st.text(5);
  t.consent_dpa = st.boolean(6);
  t.logo_url = st.optional_text(7);
  t.brand_color = st.optional_text(8);
  t.brand_color_dark = st.optional_text(9);
  t.theme_preset_id = st.optional_text(10);
  // With no callback and exceptions turned off, malformed text gives a discarded value instead of
  // throwing. The check below then replaces that value, and any array or scalar, with an empty
  // object.
  t.branding = nlohmann::json::parse(st.text(11), nullptr, false);
  if (!t.branding.is_object()) {
    t.branding = nlohmann::json::object();
  }
  t.created_at = st.text(12);
  return t;
}

// `where` is pasted into the SQL text and only `value` is bound. by_id and by_slug pass fixed
// literals.
std::optional<TenantRow> TenantRepo::one(const char* where, const std::string& value) {
  return conn_.query_one<TenantRow>(
      std::string("SELECT id, slug, name, kind, plan, data_region, consent_dpa, logo_url, "
                  "brand_color, brand_color_dark, theme_preset_id, branding_json, created_at "
                  "FROM tenants WHERE ") +
          where,
      value);
}

std::optional<TenantRow> TenantRepo::by_id(const std::string& id) { return one("id = ?", id); }

std::optional<TenantRow> TenantRepo::by_slug(const std::string& slug) {
  return one("slug = ?", slug);
}

// Branding is serialised with dump() to match the text that from_row parses.
void TenantRepo::insert(const TenantRow& t) {
  conn_.run(
      "INSERT INTO tenants (id, slug, name, kind, plan, data_region, consent_dpa, logo_url, "
      "brand_color, brand_color_dark, theme_preset_id, branding_json, created_at) "
      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
      t.id, t.slug, t.name, t.kind, t.plan, t.data_region, t.consent_dpa, t.logo_url, t.brand_color,
      t.brand_color_dark, t.theme_preset_id, t.branding.dump(), t.created_at);
}

// Only the logo, colour, preset and branding columns change; the other fields of t are ignored
// except id, which selects the row.
void TenantRepo::update_branding(const TenantRow& t) {
  conn_.run(
      "UPDATE tenants SET logo_url = ?, brand_color = ?, brand_color_dark = ?, "
      "theme_preset_id = ?, branding_json = ? WHERE id = ?",
      t.logo_url, t.brand_color, t.brand_color_dark, t.theme_preset_id, t.branding.dump(), t.id);
}

}  // namespace quillara::repo
