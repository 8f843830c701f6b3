#include "http/errors.h"
#include "repo/outbox_repo.h"
#include "routes/routes.h"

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
}

}  // namespace quillara::routes
