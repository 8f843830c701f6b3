#include <charconv>
#include <memory>

#include "http/errors.hpp"
#include "repo/catalogue_version.hpp"
#include "routes/routes.hpp"
#include "routes/workspace_param.hpp"
#include "service/book_service.hpp"
#include "service/catalogue_cache.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

namespace {

constexpr long kMaxPage = 200;
constexpr long kMaxOffset = 1'000'000;

// A paging parameter: absent gives `fallback`; anything but a whole number in 0…max is refused.
long paging_number(const std::string& text, const char* name, long max, long fallback) {
  if (text.empty()) {
    return fallback;
  }
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > max) {
    throw http::bad_request(std::string(name) + " must be a whole number from 0 to " +
                            std::to_string(max) + ".");
  }
  return value;
}

}  // namespace

// Public replies may be kept by the browser, but are checked against their ETag every time: a
// book just published shows in the marketplace at once, and an unchanged page costs a 304.
Reply public_reply(nlohmann::json body) {
  auto reply = Reply::ok(std::move(body));
  reply.etag = true;
  reply.headers.emplace_back("Cache-Control", "public, no-cache");
  return reply;
}

void add_book_routes(http::Router& r, service::BookService& books) {
  r.add("GET", "/books", Auth::kRequired, [&books](RequestContext& ctx) {
    return Reply::ok(books.list(ctx.user(), workspace_param(ctx, false)));
  });

  r.add("GET", "/books/{id}/full", Auth::kRequired, [&books](RequestContext& ctx) {
    auto reply = Reply::ok(books.full(ctx.user(), ctx.param(0)));
    reply.etag = true;
    return reply;
  });

  // The catalogue stays a plain array (the storefront filters it on the device); `q`, `limit`
  // and `offset` narrow it for callers that page, and X-Total-Count says how many match.
  // Anonymous visitors may hammer it, so its pages are served from a cache.
  auto cache = std::make_shared<service::CatalogueCache>();
  r.add("GET", "/public/marketplace", Auth::kPublic, [&books, cache](RequestContext& ctx) {
    const auto limit = paging_number(ctx.query("limit"), "limit", kMaxPage, -1);
    const auto offset = paging_number(ctx.query("offset"), "offset", kMaxOffset, 0);
    const auto search = ctx.query("q");
    const auto key = std::to_string(limit) + ' ' + std::to_string(offset) + ' ' + search;
    auto page =
        cache->get(key, repo::catalogue_version(), service::CatalogueCache::Clock::now(), [&] {
          const auto fresh = books.marketplace(search, limit, offset);
          return service::CatalogueCache::Page{
              nlohmann::json(fresh.books)
                  .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
              fresh.total};
        });
    Reply reply;
    reply.raw = std::move(page.body);
    reply.content_type = "application/json; charset=utf-8";
    reply.etag = true;
    reply.headers.emplace_back("Cache-Control", "public, no-cache");
    reply.headers.emplace_back("X-Total-Count", std::to_string(page.total));
    return reply;
  });

  r.add("GET", "/public/marketplace/{id}", Auth::kPublic, [&books](RequestContext& ctx) {
    return public_reply(books.marketplace_book(ctx.param(0)));
  });
}

}  // namespace quillara::routes
