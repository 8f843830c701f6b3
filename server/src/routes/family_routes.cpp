#include <charconv>

#include "http/errors.hpp"
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

namespace {

// A whole number from a query parameter; nullopt when absent, 400 when malformed.
std::optional<long long> query_number(const RequestContext& ctx, const std::string& name) {
  const std::string text = ctx.query(name);
  if (text.empty()) {
    return std::nullopt;
  }
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
    throw http::bad_request("Parameter '" + name + "' is not a whole number.");
  }
  return value;
}

}  // namespace

void add_family_routes(http::Router& r, AppContext& app) {
  r.add("GET", "/me/children", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.family.children(ctx.user())); });

  r.add("POST", "/me/children", Auth::kRequired, [&app](RequestContext& ctx) {
    auto [reply, fresh] = app.family.request_child(ctx.user(), ctx.body());
    // A request waits for the learner (or for nobody, unseen): 202. An existing link: 200.
    Reply out = Reply::ok(std::move(reply));
    out.status = fresh ? 202 : 200;
    return out;
  });

  r.add("GET", "/me/learners", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.family.learners(ctx.user())); });

  r.add("GET", "/me/children/{id}/weekly-report", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.family.weekly_report(ctx.user(), ctx.param(0)));
  });

  r.add("GET", "/me/link-requests", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.family.link_requests(ctx.user())); });

  r.add("POST", "/me/link-requests/{id}/accept", Auth::kRequired, [&app](RequestContext& ctx) {
    app.family.accept_request(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("DELETE", "/me/link-requests/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    app.family.decline_request(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("GET", "/conversations", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.messages.conversations(ctx.user())); });

  r.add("GET", "/conversations/contacts", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.messages.contacts(ctx.user())); });

  r.add("POST", "/conversations", Auth::kRequired, [&app](RequestContext& ctx) {
    auto [reply, fresh] = app.messages.create(ctx.user(), ctx.body());
    return fresh ? Reply::created(std::move(reply)) : Reply::ok(std::move(reply));
  });

  r.add("GET", "/conversations/{id}/messages", Auth::kRequired, [&app](RequestContext& ctx) {
    const auto limit = query_number(ctx, "limit").value_or(service::MessageService::kDefaultPage);
    return Reply::ok(app.messages.messages(ctx.user(), ctx.param(0), query_number(ctx, "since_id"),
                                           static_cast<int>(std::min<long long>(limit, 100000))));
  });

  r.add("POST", "/conversations/{id}/messages", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::created(app.messages.send(ctx.user(), ctx.param(0), ctx.body()));
  });

  r.add("GET", "/events", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.calendar.list(ctx.user(), ctx.query("from"), ctx.query("to")));
  });

  r.add("POST", "/events", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::created(app.calendar.create(ctx.user(), ctx.body()));
  });

  r.add("PATCH", "/events/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.calendar.update(ctx.user(), ctx.param(0), ctx.body()));
  });

  r.add("DELETE", "/events/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    app.calendar.remove(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("GET", "/calendar.ics", Auth::kRequired, [&app](RequestContext& ctx) {
    Reply reply;
    reply.raw = app.calendar.ics(ctx.user());
    reply.content_type = "text/calendar; charset=utf-8";
    reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"quillara.ics\"");
    return reply;
  });
}

}  // namespace quillara::routes
