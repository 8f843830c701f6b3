/*
 * Maps assignment endpoints onto AssignmentService: what the caller is assigned, creating and
 * removing assignments, reading and grading submissions, and handing work in. The routes that set
 * or grade work call require_teaching before the body is parsed, so those two steps must stay in
 * that order.
 */
#include "records/assignments.hpp"
#include "routes/routes.hpp"
#include "routes/workspace_param.hpp"
#include "service/assignment_service.hpp"
#include "service/class_service.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_assignment_routes(http::Router& r, service::AssignmentService& assignments) {
  r.add("GET", "/assignments", Auth::kRequired, [&assignments](RequestContext& ctx) {
    return Reply::ok(assignments.assigned(ctx.user()));
  });

  // Setting and grading work is for teachers: anybody else hears so before the body is read.
  r.add("POST", "/assignments", Auth::kRequired, [&assignments](RequestContext& ctx) {
    service::require_teaching(ctx.user());
    auto request = records::AssignmentCreate::from_body(ctx.body());
    // The body's tenant_id wins; only when it is absent is the workspace taken from
    // workspace_param(ctx, false).
    if (!request.tenant_id) {
      request.tenant_id = workspace_param(ctx, false);
    }
    return Reply::created(assignments.create(ctx.user(), request));
  });

  // No require_teaching call precedes removal here; the caller and path id go to
  // AssignmentService::remove as they are.
  r.add("DELETE", "/assignments/{id}", Auth::kRequired, [&assignments](RequestContext& ctx) {
    assignments.remove(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("GET", "/assignments/{id}/submissions", Auth::kRequired,
        [&assignments](RequestContext& ctx) {
          return Reply::ok(assignments.submissions(ctx.user(), ctx.param(0)));
        });

  r.add("PATCH", "/submissions/{id}/grade", Auth::kRequired, [&assignments](RequestContext& ctx) {
    service::require_teaching(ctx.user());
    const auto request = records::GradeRequest::from_body(ctx.body());
    return Reply::ok(assignments.grade(ctx.user(), ctx.param(0), request));
  });

  r.add("GET", "/me/submissions", Auth::kRequired,
        [&assignments](RequestContext& ctx) { return Reply::ok(assignments.mine(ctx.user())); });

  // Handing in takes an empty object; the score comes from the learner's recorded answers.
  r.add("POST", "/assignments/{id}/submit", Auth::kRequired, [&assignments](RequestContext& ctx) {
    (void)ctx.body();  // still a JSON object, or 400
    // submit also reports whether this hand-in was the first: a first one answers as created, a
    // repeat answers ok with the submission.
    auto [submission, first] = assignments.submit(ctx.user(), ctx.param(0));
    return first ? Reply::created(submission) : Reply::ok(submission);
  });
}

}  // namespace quillara::routes
