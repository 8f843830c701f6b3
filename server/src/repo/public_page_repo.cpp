/*
 * Reads and writes what users and publishers show publicly. A profile is found by its slug,
 * together with the user's display name and minor flag. A profile can also list the publisher
 * workspaces the user belongs to, and a publisher page is keyed by its workspace. The insert calls
 * write whole rows from the record types.
 */
#include "repo/public_page_repo.hpp"

#include <tuple>

namespace quillara::repo {

std::optional<PublicProfileRow> PublicPageRepo::profile_by_slug(const std::string& slug) {
  // Because of the inner join, a profile whose user row is missing is not found.
  return conn_.query_one<PublicProfileRow>(
      "SELECT p.user_id, p.slug, p.visible, p.headline, p.about, p.show_publishers, "
      "p.updated_at, u.display_name, u.minor "
      "FROM public_profiles p JOIN users u ON u.id = p.user_id WHERE p.slug = ?",
      slug);
}

std::vector<PublisherRef> PublicPageRepo::publishers_of(const std::string& user_id) {
  std::vector<PublisherRef> out;
  // A workspace is listed only when it is a publisher, the user is its owner or editor, and at
  // least one of its books is published. Ordering by name, then slug, keeps the order fixed.
  for (auto& [slug, name] : conn_.query_all<std::tuple<std::string, std::string>>(
           "SELECT t.slug, t.name FROM memberships m JOIN tenants t ON t.id = m.tenant_id "
           "WHERE m.user_id = ? AND t.kind = 'publisher' "
           "AND m.role IN ('publisher_owner', 'publisher_editor') "
           "AND EXISTS (SELECT 1 FROM books b WHERE b.tenant_id = t.id AND b.status = "
           "'published') ORDER BY t.name, t.slug",
           user_id)) {
    out.push_back({std::move(slug), std::move(name)});
  }
  return out;
}

std::optional<PublisherPageRow> PublicPageRepo::publisher_page(const std::string& tenant_id) {
  // Returns nullopt when the workspace has no page row.
  return conn_.query_one<PublisherPageRow>(
      "SELECT tenant_id, about_json, website, updated_at FROM publisher_pages "
      "WHERE tenant_id = ?",
      tenant_id);
}

void PublicPageRepo::insert_profile(const PublicProfileRow& p) {
  conn_.run(
      "INSERT INTO public_profiles (user_id, slug, visible, headline, about, show_publishers, "
      "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      p.user_id, p.slug, p.visible, p.headline, p.about, p.show_publishers, p.updated_at);
}

void PublicPageRepo::insert_publisher_page(const PublisherPageRow& p) {
  // The about document is written as serialised JSON text into about_json, the column
  // publisher_page reads back.
  conn_.run(
      "INSERT INTO publisher_pages (tenant_id, about_json, website, updated_at) "
      "VALUES (?, ?, ?, ?)",
      p.tenant_id, p.about.dump(), p.website, p.updated_at);
}

}  // namespace quillara::repo
