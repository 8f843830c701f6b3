#include "http/errors.hpp"
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_tenant_routes(http::Router& r, AppContext& app) {
  r.add("GET", "/tenant/branding", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.tenants.branding(ctx.user(), ctx.query("tenant_id")));
  });

  r.add("PATCH", "/tenant/branding", Auth::kRequired, [&app](RequestContext& ctx) {
    std::optional<std::string> tenant_id = ctx.body().optional_string("tenant_id", 80);
    if (!tenant_id && !ctx.query("tenant_id").empty()) {
      tenant_id = ctx.query("tenant_id");
    }
    auto patch = ctx.body().json();
    patch.erase("tenant_id");
    return Reply::ok(app.tenants.update_branding(ctx.user(), tenant_id, patch));
  });

  r.add("GET", "/tenants/by-slug/{slug}/branding", Auth::kPublic, [&app](RequestContext& ctx) {
    return Reply::ok(app.tenants.public_branding(ctx.param(0)));
  });
}

}  // namespace quillara::routes
