/*
 * Registers the branding endpoints. Signed-in callers read and patch a workspace's branding,
 * chosen by `tenant_id` in the query. Anyone can read the public branding of a workspace by its
 * slug.
 */
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_tenant_routes(http::Router& r, service::TenantService& tenants) {
  r.add("GET", "/tenant/branding", Auth::kRequired, [&tenants](RequestContext& ctx) {
    // `tenant_id` may be empty here; the service decides what an empty id means.
    return Reply::ok(tenants.branding(ctx.user(), ctx.query("tenant_id")));
  });

  r.add("PATCH", "/tenant/branding", Auth::kRequired, [&tenants](RequestContext& ctx) {
    return Reply::ok(tenants.update_branding(
        ctx.user(), records::BrandingUpdate::from_body(ctx.body(), ctx.query("tenant_id"))));
  });

  // Public route: nothing about the caller is passed, only the slug.
  r.add("GET", "/tenants/by-slug/{slug}/branding", Auth::kPublic, [&tenants](RequestContext& ctx) {
    return Reply::ok(tenants.public_branding(ctx.param(0)));
  });
}

}  // namespace quillara::routes
