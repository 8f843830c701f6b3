/*
 * Registers a workspace's people endpoints (list, add, password reset, proof-reader flag) and the
 * caller's own invitation endpoints. Every route requires a signed-in user. Workspace-scoped calls
 * find their workspace through workspace_param; calls that have a body may also name it there.
 */
#include "records/people.hpp"
#include "routes/routes.hpp"
#include "routes/workspace_param.hpp"
#include "service/people_service.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_people_routes(http::Router& r, service::PeopleService& people,
                       const std::string& public_url) {
  r.add("GET", "/tenant/users", Auth::kRequired, [&people](RequestContext& ctx) {
    // A GET has no body, so the workspace comes only from the query or the service's default
    // choice.
    return Reply::ok(people.list(ctx.user(), workspace_param(ctx, false)));
  });

  // The origin is known once the port is bound, after the routes are made.
  r.add("POST", "/tenant/users", Auth::kRequired, [&people, &public_url](RequestContext& ctx) {
    // The add call has a body, so `tenant_id` may also come from the JSON.
    const auto tenant = workspace_param(ctx, true);
    service::PeopleService::require_admin(ctx.user(), tenant);  // before the lines are judged
    // `public_url` is captured by reference and read only when a request arrives, so it holds the
    // bound origin and not the value it had at registration.
    return Reply::ok(
        people.add(ctx.user(), tenant, records::AddPeople::from_body(ctx.body()), public_url));
  });

  r.add("POST", "/tenant/users/{id}/reset-password", Auth::kRequired,
        [&people](RequestContext& ctx) {
          return Reply::ok(
              people.reset_password(ctx.user(), workspace_param(ctx, true), ctx.param(0)));
        });

  r.add("GET", "/me/invitations", Auth::kRequired,
        [&people](RequestContext& ctx) { return Reply::ok(people.my_invitations(ctx.user())); });

  // Accepting and declining both go to answer_invitation; only the last argument differs.
  r.add("POST", "/me/invitations/{id}/accept", Auth::kRequired, [&people](RequestContext& ctx) {
    people.answer_invitation(ctx.user(), ctx.param(0), true);
    return Reply::done();
  });

  r.add("DELETE", "/me/invitations/{id}", Auth::kRequired, [&people](RequestContext& ctx) {
    people.answer_invitation(ctx.user(), ctx.param(0), false);
    return Reply::done();
  });

  r.add("POST", "/tenant/users/{id}/proof-reader", Auth::kRequired, [&people](RequestContext& ctx) {
    people.set_proof_reader(ctx.user(), workspace_param(ctx, true), ctx.param(0),
                            ctx.body().json().value("proof_reader", false));
    return Reply::done();
  });
}

}  // namespace quillara::routes
