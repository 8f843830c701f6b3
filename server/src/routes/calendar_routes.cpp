/*
 * Registers calendar event endpoints on CalendarService: listing between the 'from' and 'to' query
 * values, creating, patching and deleting by id, and a downloadable iCalendar feed.
 */
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_calendar_routes(http::Router& r, service::CalendarService& calendar) {
  r.add("GET", "/events", Auth::kRequired, [&calendar](RequestContext& ctx) {
    return Reply::ok(calendar.list(ctx.user(), ctx.query("from"), ctx.query("to")));
  });

  r.add("POST", "/events", Auth::kRequired, [&calendar](RequestContext& ctx) {
    return Reply::created(calendar.create(ctx.user(), records::NewEvent::from_body(ctx.body())));
  });

  r.add("PATCH", "/events/{id}", Auth::kRequired, [&calendar](RequestContext& ctx) {
    return Reply::ok(
        calendar.update(ctx.user(), ctx.param(0), records::EventPatch::from_body(ctx.body())));
  });

  r.add("DELETE", "/events/{id}", Auth::kRequired, [&calendar](RequestContext& ctx) {
    calendar.remove(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  // The feed goes out as raw text rather than JSON, with an attachment disposition so a browser
  // saves it as quillara.ics instead of showing it.
  r.add("GET", "/calendar.ics", Auth::kRequired, [&calendar](RequestContext& ctx) {
    Reply reply;
    reply.raw = calendar.ics(ctx.user());
    reply.content_type = "text/calendar; charset=utf-8";
    reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"quillara.ics\"");
    return reply;
  });
}

}  // namespace quillara::routes
