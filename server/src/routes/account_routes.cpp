/*
 * Registers the signed-in account's self-service endpoints: profile edits, push subscriptions, a
 * data export and account deletion. Each handler takes the caller from the request context and
 * passes it, with the parsed body or the path id, to the AccountService captured by reference, so
 * that service must outlive the router.
 */
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_account_routes(http::Router& r, service::AccountService& account) {
  r.add("PATCH", "/me/profile", Auth::kRequired, [&account](RequestContext& ctx) {
    const auto user =
        account.update_profile(ctx.user(), records::ProfileUpdate::from_body(ctx.body()));
    return Reply::ok(records::profile_json(user));
  });

  r.add("GET", "/me/push-subs", Auth::kRequired, [&account](RequestContext& ctx) {
    return Reply::ok(account.push_subscriptions(ctx.user()));
  });

  r.add("POST", "/me/push-subs", Auth::kRequired, [&account](RequestContext& ctx) {
    return Reply::created(account.add_push_subscription(
        ctx.user(), records::NewPushSubscription::from_body(ctx.body())));
  });

  // {id} is the first path parameter, read as ctx.param(0); removal answers with an empty done
  // reply.
  r.add("DELETE", "/me/push-subs/{id}", Auth::kRequired, [&account](RequestContext& ctx) {
    account.remove_push_subscription(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  // The export goes out through reply.stream; no-store keeps the personal data out of caches, and
  // the attachment disposition makes a browser save it as quillara-export.json.
  r.add("GET", "/me/export", Auth::kRequired, [&account](RequestContext& ctx) {
    Reply reply;
    reply.content_type = "application/json; charset=utf-8";
    reply.headers = {{"Cache-Control", "no-store"},
                     {"Content-Disposition", "attachment; filename=\"quillara-export.json\""}};
    reply.stream = account.export_data(ctx.user());
    return reply;
  });

  r.add("DELETE", "/me", Auth::kRequired, [&account](RequestContext& ctx) {
    account.delete_account(ctx.user(), records::AccountDeletion::from_body(ctx.body()));
    return Reply::done();
  });
}

}  // namespace quillara::routes
