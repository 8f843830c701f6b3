#include "http/errors.hpp"
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

namespace {

// The workspace a call is about: `tenant_id` in the query, else in the body, else the caller's
// first workspace that fits the call.
std::optional<std::string> workspace_param(RequestContext& ctx, bool with_body) {
  if (!ctx.query("tenant_id").empty()) {
    return ctx.query("tenant_id");
  }
  return with_body ? ctx.body().optional_string("tenant_id", 80) : std::nullopt;
}

}  // namespace

void add_people_routes(http::Router& r, AppContext& app) {
  r.add("GET", "/tenant/users", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.people.list(ctx.user(), workspace_param(ctx, false)));
  });

  r.add("POST", "/tenant/users", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(
        app.people.add(ctx.user(), workspace_param(ctx, true), ctx.body(), app.public_url));
  });

  r.add("POST", "/tenant/users/{id}/reset-password", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(
        app.people.reset_password(ctx.user(), workspace_param(ctx, true), ctx.param(0)));
  });

  r.add("GET", "/me/invitations", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.people.my_invitations(ctx.user())); });

  r.add("POST", "/me/invitations/{id}/accept", Auth::kRequired, [&app](RequestContext& ctx) {
    app.people.answer_invitation(ctx.user(), ctx.param(0), true);
    return Reply::done();
  });

  r.add("DELETE", "/me/invitations/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    app.people.answer_invitation(ctx.user(), ctx.param(0), false);
    return Reply::done();
  });

  r.add("POST", "/tenant/users/{id}/proof-reader", Auth::kRequired, [&app](RequestContext& ctx) {
    app.people.set_proof_reader(ctx.user(), workspace_param(ctx, true), ctx.param(0),
                                ctx.body().json().value("proof_reader", false));
    return Reply::done();
  });

  r.add("POST", "/tenant/enrollments", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.licenses.enroll(ctx.user(), workspace_param(ctx, true), ctx.body()));
  });

  r.add("GET", "/publisher/licenses", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.licenses.seat_licenses(ctx.user(), workspace_param(ctx, false)));
  });

  r.add("GET", "/publisher/grants", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.licenses.grants(ctx.user(), workspace_param(ctx, false)));
  });

  r.add("POST", "/publisher/grants", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.licenses.grant(ctx.user(), workspace_param(ctx, true), ctx.body()));
  });

  r.add("POST", "/publisher/grants/revoke", Auth::kRequired, [&app](RequestContext& ctx) {
    app.licenses.revoke(ctx.user(), workspace_param(ctx, true), ctx.body());
    return Reply::done();
  });
}

}  // namespace quillara::routes
