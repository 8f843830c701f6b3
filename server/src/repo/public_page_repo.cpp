#include "repo/public_page_repo.hpp"

namespace quillara::repo {

std::optional<PublicProfileRow> PublicPageRepo::profile_by_slug(const std::string& slug) {
  auto st = conn_.prepare(
      "SELECT p.user_id, p.slug, p.visible, p.headline, p.about, p.show_publishers, "
      "p.updated_at, u.display_name, u.minor "
      "FROM public_profiles p JOIN users u ON u.id = p.user_id WHERE p.slug = ?");
  st->bind(1, slug);
  if (!st->step()) {
    return std::nullopt;
  }
  PublicProfileRow p;
  p.user_id = st->text(0);
  p.slug = st->text(1);
  p.visible = st->boolean(2);
  p.headline = st->text(3);
  p.about = st->text(4);
  p.show_publishers = st->boolean(5);
  p.updated_at = st->text(6);
  p.display_name = st->text(7);
  p.minor = st->boolean(8);
  return p;
}

std::vector<PublisherRef> PublicPageRepo::publishers_of(const std::string& user_id) {
  auto st = conn_.prepare(
      "SELECT t.slug, t.name FROM memberships m JOIN tenants t ON t.id = m.tenant_id "
      "WHERE m.user_id = ? AND t.kind = 'publisher' "
      "AND m.role IN ('publisher_owner', 'publisher_editor') "
      "AND EXISTS (SELECT 1 FROM books b WHERE b.tenant_id = t.id AND b.status = 'published') "
      "ORDER BY t.name, t.slug");
  st->bind(1, user_id);
  std::vector<PublisherRef> out;
  while (st->step()) {
    out.push_back({st->text(0), st->text(1)});
  }
  return out;
}

std::optional<PublisherPageRow> PublicPageRepo::publisher_page(const std::string& tenant_id) {
  auto st = conn_.prepare(
      "SELECT tenant_id, about_json, website, updated_at FROM publisher_pages "
      "WHERE tenant_id = ?");
  st->bind(1, tenant_id);
  if (!st->step()) {
    return std::nullopt;
  }
  PublisherPageRow p;
  p.tenant_id = st->text(0);
  auto about = nlohmann::json::parse(st->text(1), nullptr, false);
  p.about = about.is_discarded() ? nlohmann::json("") : about;
  p.website = st->optional_text(2);
  p.updated_at = st->text(3);
  return p;
}

void PublicPageRepo::insert_profile(const PublicProfileRow& p) {
  conn_.run(
      "INSERT INTO public_profiles (user_id, slug, visible, headline, about, show_publishers, "
      "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      p.user_id, p.slug, p.visible, p.headline, p.about, p.show_publishers, p.updated_at);
}

void PublicPageRepo::insert_publisher_page(const PublisherPageRow& p) {
  conn_.run(
      "INSERT INTO publisher_pages (tenant_id, about_json, website, updated_at) "
      "VALUES (?, ?, ?, ?)",
      p.tenant_id, p.about.dump(), p.website, p.updated_at);
}

}  // namespace quillara::repo
