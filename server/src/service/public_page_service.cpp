#include "service/public_page_service.hpp"

#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/book_repo.hpp"
#include "repo/public_page_repo.hpp"
#include "repo/tenant_repo.hpp"

namespace quillara::service {

records::PublisherPage PublicPageService::publisher(const std::string& slug) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  const auto tenant = is_slug(slug) ? repo::TenantRepo(*conn).by_slug(slug) : std::nullopt;
  if (!tenant || tenant->kind != "publisher") {
    throw http::not_found("No publisher with this address.");
  }
  records::PublisherPage out{tenant->slug, tenant->name, "", tenant->logo_url, std::nullopt, {}};
  for (auto& b : repo::BookRepo(*conn).catalogue_of(tenant->id)) {
    out.books.push_back({std::move(b)});
  }
  // A publisher without a published book has nothing public yet: same answer as unknown.
  if (out.books.empty()) {
    throw http::not_found("No publisher with this address.");
  }
  if (auto page = repo::PublicPageRepo(*conn).publisher_page(tenant->id)) {
    out.about = std::move(page->about);
    // Only a secure web address is offered as a link.
    if (page->website && page->website->starts_with("https://")) {
      out.website = std::move(page->website);
    }
  }
  return out;
}

records::PublicProfile PublicPageService::profile(const std::string& slug) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  repo::PublicPageRepo pages(*conn);
  auto p = is_slug(slug) ? pages.profile_by_slug(slug) : std::nullopt;
  // A hidden profile answers exactly like an unknown address, so a slug reveals nobody.
  if (!p || !p->visible || p->minor) {
    throw http::not_found("No public profile at this address.");
  }
  records::PublicProfile out{std::move(p->slug),
                             std::move(p->display_name),
                             std::move(p->headline),
                             std::move(p->about),
                             {}};
  if (p->show_publishers) {
    out.publishers = pages.publishers_of(p->user_id);
  }
  return out;
}

}  // namespace quillara::service
