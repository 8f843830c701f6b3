/*
 * Registers seat-licence and grant routes on LicenseService: a school enrolling learners, and a
 * publisher listing licences and grants, granting and revoking.
 */
#include "records/licenses.hpp"
#include "routes/routes.hpp"
#include "routes/workspace_param.hpp"
#include "service/license_service.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;
using service::LicenseService;

// Every write settles the caller's right to act for the workspace before its fields are judged.
void add_license_routes(http::Router& r, LicenseService& licenses) {
  using namespace records;
  r.add("POST", "/tenant/enrollments", Auth::kRequired, [&licenses](RequestContext& ctx) {
    // Writes read the workspace with workspace_param(ctx, true) and check it with school_workspace
    // or owner_workspace before the body's fields are parsed; the listing routes pass false.
    const auto tenant = workspace_param(ctx, true);
    LicenseService::school_workspace(ctx.user(), tenant);
    return Reply::ok(licenses.enroll(ctx.user(), tenant, EnrollRequest::from_body(ctx.body())));
  });

  r.add("GET", "/publisher/licenses", Auth::kRequired, [&licenses](RequestContext& ctx) {
    return Reply::ok(licenses.seat_licenses(ctx.user(), workspace_param(ctx, false)));
  });

  r.add("GET", "/publisher/grants", Auth::kRequired, [&licenses](RequestContext& ctx) {
    return Reply::ok(licenses.grants(ctx.user(), workspace_param(ctx, false)));
  });

  r.add("POST", "/publisher/grants", Auth::kRequired, [&licenses](RequestContext& ctx) {
    const auto tenant = workspace_param(ctx, true);
    LicenseService::owner_workspace(ctx.user(), tenant);
    return Reply::ok(licenses.grant(ctx.user(), tenant, GrantRequest::from_body(ctx.body())));
  });

  // Revoking is a POST to a /revoke path with a body naming what to revoke, not a DELETE, and
  // answers with an empty done reply after the same owner check as granting.
  r.add("POST", "/publisher/grants/revoke", Auth::kRequired, [&licenses](RequestContext& ctx) {
    const auto tenant = workspace_param(ctx, true);
    LicenseService::owner_workspace(ctx.user(), tenant);
    licenses.revoke(ctx.user(), tenant, RevokeRequest::from_body(ctx.body()));
    return Reply::done();
  });
}

}  // namespace quillara::routes
