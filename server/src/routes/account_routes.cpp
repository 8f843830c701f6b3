#include "http/errors.hpp"
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_account_routes(http::Router& r, AppContext& app) {
  r.add("PATCH", "/me/profile", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.account.update_profile(ctx.user(), ctx.body()));
  });

  r.add("POST", "/me/2fa/enroll", Auth::kRequired, [&app](RequestContext& ctx) {
    const auto enrolment = app.auth.enroll_two_factor(ctx.user());
    Reply reply = Reply::ok(
        {{"secret_base32", enrolment.secret_base32}, {"otpauth_uri", enrolment.otpauth_uri}});
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
  });

  r.add("POST", "/me/2fa/verify", Auth::kRequired, [&app](RequestContext& ctx) {
    const auto codes =
        app.auth.confirm_two_factor(ctx.user(), ctx.body().required_string("code", 20));
    Reply reply = Reply::ok({{"ok", true}, {"recovery_codes", codes}});
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
  });

  r.add("POST", "/me/2fa/disable", Auth::kRequired, [&app](RequestContext& ctx) {
    app.auth.disable_two_factor(ctx.user());
    return Reply::done();
  });

  r.add("GET", "/me/push-subs", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.account.push_subscriptions(ctx.user()));
  });

  r.add("POST", "/me/push-subs", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::created(app.account.add_push_subscription(ctx.user(), ctx.body()));
  });

  r.add("DELETE", "/me/push-subs/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    app.account.remove_push_subscription(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("GET", "/me/export", Auth::kRequired, [&app](RequestContext& ctx) {
    Reply reply;
    reply.content_type = "application/json; charset=utf-8";
    reply.headers = {{"Cache-Control", "no-store"},
                     {"Content-Disposition", "attachment; filename=\"quillara-export.json\""}};
    reply.stream = app.account.export_data(ctx.user());
    return reply;
  });

  r.add("DELETE", "/me", Auth::kRequired, [&app](RequestContext& ctx) {
    app.account.delete_account(ctx.user(), ctx.body().required_string("password", 1000));
    return Reply::done();
  });

  r.add("GET", "/search", Auth::kRequired, [&app](RequestContext& ctx) {
    int limit = service::kSearchDefaultLimit;
    if (const auto raw = ctx.query("limit"); !raw.empty()) {
      try {
        limit = std::stoi(raw);
      } catch (const std::exception&) {
        throw http::bad_request("Parameter 'limit' must be a number.");
      }
    }
    const auto q = ctx.query("q");
    if (q.size() > 200) {
      throw http::bad_request("Parameter 'q' is too long.");
    }
    return Reply::ok(app.search.search(ctx.user(), q, limit));
  });
}

}  // namespace quillara::routes
