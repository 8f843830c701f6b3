#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_assignment_routes(http::Router& r, AppContext& app) {
  r.add("GET", "/assignments", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.assignments.list(ctx.user())); });

  r.add("POST", "/assignments", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::created(app.assignments.create(ctx.user(), ctx.body()));
  });

  r.add("DELETE", "/assignments/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    app.assignments.remove(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("GET", "/assignments/{id}/submissions", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.assignments.submissions(ctx.user(), ctx.param(0)));
  });

  r.add("PATCH", "/submissions/{id}/grade", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.assignments.grade(ctx.user(), ctx.param(0), ctx.body()));
  });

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
