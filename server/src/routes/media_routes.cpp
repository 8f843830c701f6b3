#include "core/uploads.hpp"
#include "http/errors.hpp"
#include "routes/routes.hpp"
#include "service/media_service.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

namespace {
// Base64 of the largest upload (an audio clip of the shared rules, 24 MiB) with room for the
// other fields: 32 MiB and a little.
std::size_t upload_body_limit() {
  const auto largest = upload_rule("attachment")->largest();
  return (largest + 2) / 3 * 4 + std::size_t{64} * 1024;
}
}  // namespace

void add_media_routes(http::Router& r, service::MediaService& media) {
  r.add(
      "POST", "/media/upload", Auth::kRequired,
      [&media](RequestContext& ctx) {
        const auto& body = ctx.body();
        const std::string named = ctx.query("purpose");
        if (!named.empty() && body.optional_string("purpose", 40) != named) {
          throw http::bad_request("The body's 'purpose' differs from the address's.");
        }
        return Reply::created(media.upload(ctx.user(), records::UploadRequest::from_body(body)));
      },
      // Decided from the caller's roles (and the purpose when the address names it) before a
      // byte of the body is read: a learner can only send an avatar's worth.
      [&media](const http::Request& req, const std::optional<Principal>& who) {
        return media.upload_grant(who, req.param("purpose"));
      },
      upload_body_limit());

  r.add(
      "GET", "/media/file/{rest*}", Auth::kOptional,
      [&media](RequestContext& ctx) {
        const auto found = media.file(ctx.principal(), ctx.param(0));
        Reply reply;
        reply.file = found.file.string();
        reply.content_type = found.content_type;
        // Uploaded files (SVG included) must never run as a page of this origin.
        reply.headers = {
            {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; sandbox"},
            {"X-Content-Type-Options", "nosniff"},
            {"Cache-Control", "private, max-age=3600"}};
        return reply;
      },
      http::kDefaultMaxBody, /*allow_cookie=*/true);
}

}  // namespace quillara::routes
