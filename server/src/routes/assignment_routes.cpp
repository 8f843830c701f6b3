#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_assignment_routes(http::Router& r, AppContext& app) {
  r.add("GET", "/assignments", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.assignments.list(ctx.user())); });

  r.add("GET", "/me/submissions", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.assignments.mine(ctx.user())); });

  // Handing in takes an empty object; the score comes from the learner's recorded answers.
  r.add("POST", "/assignments/{id}/submit", Auth::kRequired, [&app](RequestContext& ctx) {
    (void)ctx.body();  // still a JSON object, or 400
    auto [submission, first] = app.assignments.submit(ctx.user(), ctx.param(0));
    return first ? Reply::created(std::move(submission)) : Reply::ok(std::move(submission));
  });
}

}  // namespace quillara::routes
