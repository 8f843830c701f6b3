#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/book_repo.hpp"
#include "repo/outbox_repo.hpp"
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_system_routes(http::Router& r, AppContext& app) {
  r.add("GET", "/health", Auth::kPublic, [](RequestContext&) { return Reply::ok({{"ok", true}}); });

  r.add("GET", "/app/releases", Auth::kPublic,
        [&app](RequestContext&) { return Reply::ok(app.releases.current()); });

  if (!app.options.dev) {
    return;
  }

  // Development only: the mail the server would have sent.
  r.add("GET", "/dev/outbox", Auth::kPublic, [&app](RequestContext& ctx) {
    std::optional<std::string> to;
    if (!ctx.query("to").empty()) {
      to = normalise_email(ctx.query("to"));
    }
    auto conn = app.db.acquire();
    return Reply::ok(repo::OutboxRepo(*conn).list(to, 100));
  });

  r.add("DELETE", "/dev/outbox", Auth::kPublic, [&app](RequestContext&) {
    auto conn = app.db.acquire();
    repo::OutboxRepo(*conn).clear();
    return Reply::done();
  });

  // Development only: replaces a component's content, so tests can plant any rich text.
  r.add("PUT", "/dev/components/{id}", Auth::kPublic, [&app](RequestContext& ctx) {
    const auto& body = ctx.body().json();
    if (!body.contains("payload") || !body["payload"].is_object()) {
      throw http::bad_request("payload must be an object.");
    }
    auto conn = app.db.acquire();
    if (!repo::BookRepo(*conn).replace_payload(ctx.param(0), body["payload"])) {
      throw http::not_found("No such component.");
    }
    return Reply::done();
  });
}

}  // namespace quillara::routes
