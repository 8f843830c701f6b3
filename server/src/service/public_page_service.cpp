#include "service/public_page_service.hpp"

#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/book_repo.hpp"
#include "repo/public_page_repo.hpp"
#include "repo/tenant_repo.hpp"
#include "service/book_service.hpp"

namespace quillara::service {

using nlohmann::json;

json PublicPageService::publisher(const std::string& slug) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  const auto tenant = is_slug(slug) ? repo::TenantRepo(*conn).by_slug(slug) : std::nullopt;
  if (!tenant || tenant->kind != "publisher") {
    throw http::not_found("No publisher with this address.");
  }
  json books = json::array();
  for (const auto& b : repo::BookRepo(*conn).catalogue_of(tenant->id)) {
    books.push_back(marketplace_entry(b));
  }
  // A publisher without a published book has nothing public yet: same answer as unknown.
  if (books.empty()) {
    throw http::not_found("No publisher with this address.");
  }
  json out = {{"slug", tenant->slug},
              {"name", tenant->name},
              {"about", ""},
              {"book_count", books.size()},
              {"books", std::move(books)}};
  if (tenant->logo_url) {
    out["logo_url"] = *tenant->logo_url;
  }
  if (const auto page = repo::PublicPageRepo(*conn).publisher_page(tenant->id)) {
    out["about"] = page->about;
    // Only a secure web address is offered as a link.
    if (page->website && page->website->starts_with("https://")) {
      out["website"] = *page->website;
    }
  }
  return out;
}

json PublicPageService::profile(const std::string& slug) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  repo::PublicPageRepo pages(*conn);
  const auto p = is_slug(slug) ? pages.profile_by_slug(slug) : std::nullopt;
  // A hidden profile answers exactly like an unknown address, so a slug reveals nobody.
  if (!p || !p->visible || p->minor) {
    throw http::not_found("No public profile at this address.");
  }
  json out = {{"slug", p->slug},
              {"display_name", p->display_name},
              {"headline", p->headline},
              {"about", p->about},
              {"publishers", json::array()}};
  if (p->show_publishers) {
    for (const auto& ref : pages.publishers_of(p->user_id)) {
      out["publishers"].push_back({{"slug", ref.slug}, {"name", ref.name}});
    }
  }
  return out;
}

}  // namespace quillara::service
