/*
 * Registers the single search endpoint, which parses the text, limit and language query values
 * into a SearchQuery and runs it for the signed-in caller.
 */
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_search_routes(http::Router& r, service::SearchService& search) {
  r.add("GET", "/search", Auth::kRequired, [&search](RequestContext& ctx) {
    const auto query =
        records::SearchQuery::from_params(ctx.query("q"), ctx.query("limit"), ctx.query("lang"));
    return Reply::ok(search.search(ctx.user(), query));
  });
}

}  // namespace quillara::routes
