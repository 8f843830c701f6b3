/*
 * Registers the two storefront pages, for a publisher and for a public profile, both open without
 * sign-in and looked up by the slug in the path. Their results go through public_reply, so they
 * carry the shared caching headers and not a plain ok reply.
 */
#include "routes/routes.hpp"
#include "service/public_page_service.hpp"

namespace quillara::routes {

using http::Auth;
using http::RequestContext;

void add_public_page_routes(http::Router& r, service::PublicPageService& pages) {
  r.add("GET", "/public/publishers/{slug}", Auth::kPublic,
        [&pages](RequestContext& ctx) { return public_reply(pages.publisher(ctx.param(0))); });

  r.add("GET", "/public/profiles/{slug}", Auth::kPublic,
        [&pages](RequestContext& ctx) { return public_reply(pages.profile(ctx.param(0))); });
}

}  // namespace quillara::routes
