/*
 * Wires class management onto ClassService: listing and creating classes in a workspace, a class's
 * detail, statistics and progress, adding and removing members, the school's learners and a
 * weak-topics report. The weak-topics route alone checks extra query parameters here, so bad input
 * becomes a 400 before the service runs.
 */
#include "http/errors.hpp"
#include "records/classes.hpp"
#include "routes/routes.hpp"
#include "routes/workspace_param.hpp"
#include "service/class_service.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

namespace {

// "limit" of a list: the default when absent, 400 when not a whole number from 1 to max.
std::size_t limit_param(RequestContext& ctx, std::size_t fallback, std::size_t max) {
  // Rejects before converting: at most four characters, all digits, so stoul never sees a sign or
  // space and cannot overflow; "9999" passes and is then compared with max, while "12a" or "-3"
  // gives 400.
  const auto text = ctx.query("limit");
  if (text.empty()) {
    return fallback;
  }
  if (text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) {
    throw http::bad_request("Parameter 'limit' must be a whole number.");
  }
  const auto n = static_cast<std::size_t>(std::stoul(text));
  // Zero is refused like any value above max, so the limit handed on is always at least one.
  if (n < 1 || n > max) {
    throw http::bad_request("Parameter 'limit' must lie between 1 and " + std::to_string(max) +
                            ".");
  }
  return n;
}

}  // namespace

void add_class_routes(http::Router& r, service::ClassService& classes) {
  r.add("GET", "/classes", Auth::kRequired, [&classes](RequestContext& ctx) {
    return Reply::ok(classes.list(ctx.user(), workspace_param(ctx, false)));
  });

  r.add("POST", "/classes", Auth::kRequired, [&classes](RequestContext& ctx) {
    auto request = records::ClassCreate::from_body(ctx.body());
    // A tenant_id in the body takes precedence over the workspace parameter.
    if (!request.tenant_id) {
      request.tenant_id = workspace_param(ctx, false);
    }
    return Reply::created(classes.create(ctx.user(), request));
  });

  r.add("GET", "/classes/{id}", Auth::kRequired, [&classes](RequestContext& ctx) {
    return Reply::ok(classes.detail(ctx.user(), ctx.param(0)));
  });

  r.add("DELETE", "/classes/{id}", Auth::kRequired, [&classes](RequestContext& ctx) {
    classes.remove(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("GET", "/classes/{id}/stats", Auth::kRequired, [&classes](RequestContext& ctx) {
    return Reply::ok(classes.stats(ctx.user(), ctx.param(0)));
  });

  r.add("GET", "/classes/{id}/progress", Auth::kRequired, [&classes](RequestContext& ctx) {
    return Reply::ok(classes.progress(ctx.user(), ctx.param(0)));
  });

  r.add("POST", "/classes/{id}/members", Auth::kRequired, [&classes](RequestContext& ctx) {
    const auto request = records::MembersAdd::from_body(ctx.body());
    return Reply::ok(classes.add_members(ctx.user(), ctx.param(0), request));
  });

  // Two path parameters: param(0) is the class id and param(1) the learner to remove.
  r.add("DELETE", "/classes/{id}/members/{learner}", Auth::kRequired,
        [&classes](RequestContext& ctx) {
          classes.remove_member(ctx.user(), ctx.param(0), ctx.param(1));
          return Reply::done();
        });

  r.add("GET", "/school/learners", Auth::kRequired, [&classes](RequestContext& ctx) {
    return Reply::ok(classes.school_learners(ctx.user(), workspace_param(ctx, false)));
  });

  r.add("GET", "/analytics/weak-topics", Auth::kRequired, [&classes](RequestContext& ctx) {
    const auto class_id = ctx.query("class_id");
    if (class_id.empty()) {
      throw http::bad_request("Parameter 'class_id' is required.");
    }
    // Without a limit the report asks for 8 topics; the upper bound is service::kWeakTopicsMax.
    const auto limit = limit_param(ctx, 8, service::kWeakTopicsMax);
    return Reply::ok(classes.weak_topics(ctx.user(), class_id, limit));
  });
}

}  // namespace quillara::routes
