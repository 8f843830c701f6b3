#include "http/errors.hpp"
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

namespace {
// Base64 grows a file by a third; the largest upload is 20 MiB.
constexpr std::size_t kUploadBodyLimit = std::size_t{28} * 1024 * 1024;
}  // namespace

void add_media_routes(http::Router& r, AppContext& app) {
  r.add(
      "POST", "/media/upload", Auth::kRequired,
      [&app](RequestContext& ctx) {
        const std::string named = ctx.query("purpose");
        if (!named.empty() && ctx.body().optional_string("purpose", 40) != named) {
          throw http::bad_request("The body's 'purpose' differs from the address's.");
        }
        return Reply::created(app.media.upload(ctx.user(), ctx.body()));
      },
      // Decided from the caller's roles (and the purpose when the address names it) before a
      // byte of the body is read: a learner can only send an avatar's worth.
      [&app](const http::Request& req, const std::optional<Principal>& who) {
        return app.media.upload_grant(who, req.param("purpose"));
      },
      kUploadBodyLimit);

  r.add(
      "GET", "/media/file/{rest*}", Auth::kOptional,
      [&app](RequestContext& ctx) {
        const auto media = app.media.file(ctx.principal(), ctx.param(0));
        Reply reply;
        reply.file = media.file.string();
        reply.content_type = media.content_type;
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
