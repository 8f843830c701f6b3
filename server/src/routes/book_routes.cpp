#include <charconv>

#include "http/errors.hpp"
#include "routes/routes.hpp"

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

// Public storefront records are the same for every caller: shared caches may keep them a
// minute, and a client revalidates with the ETag.
Reply public_reply(nlohmann::json body) {
  auto reply = Reply::ok(std::move(body));
  reply.etag = true;
  reply.headers.emplace_back("Cache-Control", "public, max-age=60");
  return reply;
}

}  // namespace

void add_book_routes(http::Router& r, AppContext& app) {
  r.add("GET", "/books", Auth::kRequired, [&app](RequestContext& ctx) {
    std::optional<std::string> tenant_id;
    if (!ctx.query("tenant_id").empty()) {
      tenant_id = ctx.query("tenant_id");
    }
    return Reply::ok(app.books.list(ctx.user(), tenant_id));
  });

  r.add("GET", "/books/{id}/full", Auth::kRequired, [&app](RequestContext& ctx) {
    auto reply = Reply::ok(app.books.full(ctx.user(), ctx.param(0)));
    reply.etag = true;
    return reply;
  });

  // The catalogue stays a plain array (the storefront filters it on the device); `q`, `limit`
  // and `offset` narrow it for callers that page, and X-Total-Count says how many match.
  r.add("GET", "/public/marketplace", Auth::kPublic, [&app](RequestContext& ctx) {
    const auto limit = paging_number(ctx.query("limit"), "limit", kMaxPage, -1);
    const auto offset = paging_number(ctx.query("offset"), "offset", kMaxOffset, 0);
    auto page = app.books.marketplace(ctx.query("q"), limit, offset);
    auto reply = public_reply(std::move(page.books));
    reply.headers.emplace_back("X-Total-Count", std::to_string(page.total));
    return reply;
  });

  r.add("GET", "/public/marketplace/{id}", Auth::kPublic, [&app](RequestContext& ctx) {
    return public_reply(app.books.marketplace_book(ctx.param(0)));
  });
}

}  // namespace quillara::routes
