#include "records/ai.hpp"
#include "routes/routes.hpp"
#include "service/ai_service.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

namespace {
// The tutor sends a page's text and a short conversation.
constexpr std::size_t kChatMaxBody = std::size_t{128} * 1024;
}  // namespace

void add_ai_routes(http::Router& r, service::AiService& ai) {
  r.add(
      "POST", "/ai/chat/stream", Auth::kRequired,
      [&ai](RequestContext& ctx) {
        auto request = records::ChatRequest::from_body(ctx.body());
        service::AiService::settle_workspace(ctx.user(), request);
        auto slot = ai.open_stream(ctx.user());
        Reply reply;
        // Exactly this type: the transport never compresses it, so each event leaves at once.
        reply.content_type = "text/event-stream";
        reply.headers = {{"Cache-Control", "no-store"}, {"X-Accel-Buffering", "no"}};
        // The slot is held by the writer and freed with it, whether it ran or not.
        reply.stream = [&ai, who = ctx.user(), request = std::move(request),
                        slot = std::move(slot)](const service::StreamWriter& write) {
          ai.stream_chat(who, request, write);
        };
        return reply;
      },
      kChatMaxBody);
}

}  // namespace quillara::routes
