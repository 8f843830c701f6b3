/*
 * Routes a live quiz through LiveQuizService: the caller's quizzes, hosting a new one, joining,
 * reading its state, the host advancing it and players answering.
 */
#include "records/live_quiz.hpp"
#include "routes/routes.hpp"
#include "routes/workspace_param.hpp"
#include "service/live_quiz_service.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_live_quiz_routes(http::Router& r, service::LiveQuizService& live_quiz) {
  r.add("GET", "/live-quiz", Auth::kRequired,
        [&live_quiz](RequestContext& ctx) { return Reply::ok(live_quiz.mine(ctx.user())); });

  // Only teachers host: anybody else hears so before the quiz is read.
  r.add("POST", "/live-quiz", Auth::kRequired, [&live_quiz](RequestContext& ctx) {
    // hosting_school settles the quiz's school from the caller and the optional workspace
    // parameter, and runs before LiveQuizCreate parses the body; its result is passed to create.
    const auto school = service::hosting_school(ctx.user(), workspace_param(ctx, false));
    const auto request = records::LiveQuizCreate::from_body(ctx.body());
    return Reply::created(live_quiz.create(ctx.user(), request, school));
  });

  r.add("POST", "/live-quiz/join", Auth::kRequired, [&live_quiz](RequestContext& ctx) {
    const auto request = records::LiveJoin::from_body(ctx.body());
    // Joining also passes the remote address to the service along with the join request.
    return Reply::ok(live_quiz.join(ctx.user(), request, ctx.request().remote_addr));
  });

  r.add("GET", "/live-quiz/{id}", Auth::kRequired, [&live_quiz](RequestContext& ctx) {
    return Reply::ok(live_quiz.get(ctx.user(), ctx.param(0)));
  });

  r.add("POST", "/live-quiz/{id}/advance", Auth::kRequired, [&live_quiz](RequestContext& ctx) {
    const auto request = records::LiveAdvance::from_body(ctx.body());
    return Reply::ok(live_quiz.advance(ctx.user(), ctx.param(0), request));
  });

  r.add("POST", "/live-quiz/{id}/answer", Auth::kRequired, [&live_quiz](RequestContext& ctx) {
    const auto request = records::LiveAnswer::from_body(ctx.body());
    // An answer is recorded by the service and the reply carries no content back.
    live_quiz.answer(ctx.user(), ctx.param(0), request);
    return Reply::done();
  });
}

}  // namespace quillara::routes
