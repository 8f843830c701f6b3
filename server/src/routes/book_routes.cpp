#include "http/errors.hpp"
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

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

  r.add("GET", "/public/marketplace", Auth::kPublic,
        [&app](RequestContext&) { return Reply::ok(app.books.marketplace()); });

  r.add("GET", "/public/marketplace/{id}", Auth::kPublic, [&app](RequestContext& ctx) {
    return Reply::ok(app.books.marketplace_book(ctx.param(0)));
  });
}

}  // namespace quillara::routes
