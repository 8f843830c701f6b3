/*
 * Registers the publisher's PDF import and its usage and analytics reports. Each route requires a
 * signed-in user, and each picks its workspace from the query or leaves the choice to the service.
 * The import route also passes its own body size limit to the router.
 */
#include "routes/routes.hpp"
#include "routes/workspace_param.hpp"
#include "service/publisher_stats_service.hpp"
#include "service/wizard_service.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_publisher_tools_routes(http::Router& r, service::WizardService& wizard,
                                service::PublisherStatsService& stats) {
  // The whole PDF comes in one request; a larger body is refused from its length alone.
  r.add(
      "POST", "/wizard/pdf-import", Auth::kRequired,
      [&wizard](RequestContext& ctx) {
        // The flag is copied into the callback so the import can keep checking it during long
        // work; the callback reports false when the request carries no flag.
        const auto gone = ctx.request().client_gone;
        return Reply::created(wizard.import_pdf(ctx.user(), workspace_param(ctx, false),
                                                ctx.header("Content-Type"), ctx.raw_body(),
                                                [gone] { return gone && gone->load(); }));
      },
      service::kMaxImportBody);
  r.add("GET", "/publisher/analytics", Auth::kRequired, [&stats](RequestContext& ctx) {
    const std::string book = ctx.query("book_id");
    // An empty `book_id` becomes nullopt, meaning figures for every book rather than a book with
    // an empty id.
    return Reply::ok(stats.analytics(ctx.user(), book.empty() ? std::nullopt : std::optional(book),
                                     workspace_param(ctx, false)));
  });
  r.add("GET", "/publisher/ai-usage", Auth::kRequired, [&stats](RequestContext& ctx) {
    return Reply::ok(stats.ai_usage(ctx.user(), workspace_param(ctx, false)));
  });
  r.add("GET", "/me/ai-usage", Auth::kRequired,
        [&stats](RequestContext& ctx) { return Reply::ok(stats.my_ai_usage(ctx.user())); });
}

}  // namespace quillara::routes
