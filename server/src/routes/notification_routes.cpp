/*
 * Registers the caller's notification endpoints: a paged list, marking all as read and marking one
 * as read. Each route requires a signed-in user.
 */
#include <charconv>

#include "http/errors.hpp"
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_notification_routes(http::Router& r, service::NotificationService& notifications) {
  r.add("GET", "/notifications", Auth::kRequired, [&notifications](RequestContext& ctx) {
    // The default is 50 when `limit` is absent or empty.
    int limit = 50;
    if (const auto text = ctx.query("limit"); !text.empty()) {
      const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), limit);
      // The whole text must be digits forming a value of at least 1, so "10x" fails on the end
      // check and "0" fails on the range check.
      if (ec != std::errc() || p != text.data() + text.size() || limit < 1) {
        throw http::bad_request("Query parameter 'limit' must be a positive number.");
      }
      // Large values are capped rather than refused, so `limit=500` lists 200.
      limit = std::min(limit, 200);
    }
    return Reply::ok(notifications.list(ctx.user(), limit));
  });

  r.add("POST", "/notifications/mark-all-read", Auth::kRequired,
        [&notifications](RequestContext& ctx) {
          notifications.mark_all_read(ctx.user());
          return Reply::done();
        });

  r.add("POST", "/notifications/{id}/read", Auth::kRequired, [&notifications](RequestContext& ctx) {
    notifications.mark_read(ctx.user(), ctx.param(0));
    return Reply::done();
  });
}

}  // namespace quillara::routes
