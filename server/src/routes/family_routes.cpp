/*
 * Exposes a guardian's links to learners through FamilyService: listing children and learners,
 * asking to link a child, a child's weekly report, and the learner's side that lists, accepts or
 * declines link requests.
 */
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_family_routes(http::Router& r, service::FamilyService& family) {
  r.add("GET", "/me/children", Auth::kRequired,
        [&family](RequestContext& ctx) { return Reply::ok(family.children(ctx.user())); });

  r.add("POST", "/me/children", Auth::kRequired, [&family](RequestContext& ctx) {
    // check_may_link runs before the body is parsed, so a caller who may not link is turned away
    // without the request being read.
    family.check_may_link(ctx.user());
    const auto link =
        family.request_child(ctx.user(), records::ChildLinkRequest::from_body(ctx.body()));
    // A request waits for the learner (or for nobody, unseen): 202. An existing link: 200.
    Reply out = Reply::ok(link);
    // fresh() picks the status: a new pending request answers 202, an already existing link 200,
    // with the same JSON body either way.
    out.status = link.fresh() ? 202 : 200;
    return out;
  });

  r.add("GET", "/me/learners", Auth::kRequired,
        [&family](RequestContext& ctx) { return Reply::ok(family.learners(ctx.user())); });

  r.add("GET", "/me/children/{id}/weekly-report", Auth::kRequired, [&family](RequestContext& ctx) {
    return Reply::ok(family.weekly_report(ctx.user(), ctx.param(0)));
  });

  r.add("GET", "/me/link-requests", Auth::kRequired,
        [&family](RequestContext& ctx) { return Reply::ok(family.link_requests(ctx.user())); });

  r.add("POST", "/me/link-requests/{id}/accept", Auth::kRequired, [&family](RequestContext& ctx) {
    family.accept_request(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("DELETE", "/me/link-requests/{id}", Auth::kRequired, [&family](RequestContext& ctx) {
    family.decline_request(ctx.user(), ctx.param(0));
    return Reply::done();
  });
}

}  // namespace quillara::routes
