#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_live_quiz_routes(http::Router& r, AppContext& app) {
  r.add("GET", "/live-quiz", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.live_quiz.mine(ctx.user())); });

  r.add("POST", "/live-quiz", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::created(app.live_quiz.create(ctx.user(), ctx.body()));
  });

  r.add("POST", "/live-quiz/join", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.live_quiz.join(ctx.user(), ctx.body(), ctx.request().remote_addr));
  });

  r.add("GET", "/live-quiz/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.live_quiz.get(ctx.user(), ctx.param(0)));
  });

  r.add("POST", "/live-quiz/{id}/advance", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.live_quiz.advance(ctx.user(), ctx.param(0), ctx.body()));
  });

  r.add("POST", "/live-quiz/{id}/answer", Auth::kRequired, [&app](RequestContext& ctx) {
    app.live_quiz.answer(ctx.user(), ctx.param(0), ctx.body());
    return Reply::done();
  });
}

}  // namespace quillara::routes
