#include "http/errors.h"
#include "routes/routes.h"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_study_routes(http::Router& r, AppContext& app) {
  r.add("GET", "/me/enrollments", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.study.enrollments(ctx.user())); });

  r.add("GET", "/me/answers", Auth::kRequired, [&app](RequestContext& ctx) {
    std::optional<std::string> book_id;
    if (!ctx.query("book_id").empty()) {
      book_id = ctx.query("book_id");
    }
    return Reply::ok(app.study.answers(ctx.user(), book_id));
  });

  r.add("POST", "/me/answers", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::created(app.study.record_answer(ctx.user(), ctx.body()));
  });

  r.add("GET", "/me/mastery", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.study.mastery(ctx.user())); });

  r.add("GET", "/me/retention", Auth::kRequired, [&app](RequestContext& ctx) {
    const auto all = ctx.query("include_resolved");
    return Reply::ok(app.study.retention(ctx.user(), all == "true" || all == "1"));
  });
}

}  // namespace quillara::routes
