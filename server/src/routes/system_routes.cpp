/*
 * Registers the health check and the current release info, both public. It also holds the
 * development-only routes for reading and clearing the mail outbox and for overwriting a
 * component's payload.
 */
#include "http/errors.hpp"
#include "routes/routes.hpp"
#include "service/dev_service.hpp"
#include "service/release_service.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_system_routes(http::Router& r, service::ReleaseService& releases) {
  // Never touches a service, so it answers as long as the router is running.
  r.add("GET", "/health", Auth::kPublic, [](RequestContext&) { return Reply::ok({{"ok", true}}); });

  r.add("GET", "/app/releases", Auth::kPublic,
        [&releases](RequestContext&) { return Reply::ok(releases.current()); });
}

// Every route here is public, with no sign-in required; registering them is the caller's choice.
void add_dev_routes(http::Router& r, service::DevService& dev) {
  // The mail the server would have sent.
  r.add("GET", "/dev/outbox", Auth::kPublic, [&dev](RequestContext& ctx) {
    std::optional<std::string> to;
    // An empty `to` lists the whole outbox instead of filtering on an empty address.
    if (!ctx.query("to").empty()) {
      to = ctx.query("to");
    }
    return Reply::ok(dev.outbox(to));
  });

  r.add("DELETE", "/dev/outbox", Auth::kPublic, [&dev](RequestContext&) {
    dev.clear_outbox();
    return Reply::done();
  });

  // Replaces a component's content, so tests can plant any rich text.
  r.add("PUT", "/dev/components/{id}", Auth::kPublic, [&dev](RequestContext& ctx) {
    const auto& body = ctx.body().json();
    // The check comes before indexing, so a missing or non-object payload is refused with a bad
    // request and nothing is written.
    if (!body.contains("payload") || !body["payload"].is_object()) {
      throw http::bad_request("payload must be an object.");
    }
    dev.replace_payload(ctx.param(0), body["payload"]);
    return Reply::done();
  });
}

}  // namespace quillara::routes
