/*
 * Registers the conversation endpoints on the router. Every route requires a signed-in user and
 * hands that user, the path id and the parsed body or query values to the message service. The
 * service's result becomes the reply.
 */
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_messaging_routes(http::Router& r, service::MessageService& messages) {
  r.add("GET", "/conversations", Auth::kRequired,
        [&messages](RequestContext& ctx) { return Reply::ok(messages.conversations(ctx.user())); });

  r.add("GET", "/conversations/contacts", Auth::kRequired,
        [&messages](RequestContext& ctx) { return Reply::ok(messages.contacts(ctx.user())); });

  r.add("POST", "/conversations", Auth::kRequired, [&messages](RequestContext& ctx) {
    // The body is read together with the caller's user id, so parsing can take the caller into
    // account.
    const auto request = records::NewConversation::from_body(ctx.body(), ctx.user().user_id);
    const auto conversation = messages.create(ctx.user(), request);
    // Creating a conversation that already exists returns it with an ok reply; only a fresh one
    // gets a created reply.
    return conversation.fresh ? Reply::created(conversation) : Reply::ok(conversation);
  });

  r.add("GET", "/conversations/{id}/messages", Auth::kRequired, [&messages](RequestContext& ctx) {
    // Both values arrive as raw query text, possibly empty; checking them is left to MessagePage.
    const auto page = records::MessagePage::from_params(ctx.query("limit"), ctx.query("since_id"));
    return Reply::ok(messages.messages(ctx.user(), ctx.param(0), page));
  });

  r.add("POST", "/conversations/{id}/messages", Auth::kRequired, [&messages](RequestContext& ctx) {
    return Reply::created(
        messages.send(ctx.user(), ctx.param(0), records::NewMessage::from_body(ctx.body())));
  });
}

}  // namespace quillara::routes
