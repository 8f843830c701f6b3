#include "routes/routes.h"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_assignment_routes(http::Router& r, AppContext& app) {
  r.add("GET", "/assignments", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.assignments.list(ctx.user())); });
}

}  // namespace quillara::routes
