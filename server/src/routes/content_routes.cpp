#include "http/errors.hpp"
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

// The publishing studio's writes: a book's fields and its chapters, pages and blocks.
void add_content_routes(http::Router& r, AppContext& app) {
  r.add("POST", "/content/books", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::created(app.content.create_book(ctx.user(), ctx.body()));
  });
  r.add("PATCH", "/content/books/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.content.update_book(ctx.user(), ctx.param(0), ctx.body()));
  });

  r.add("POST", "/content/chapters", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::created(app.content.create_chapter(ctx.user(), ctx.body()));
  });
  r.add("PATCH", "/content/chapters/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.content.update_chapter(ctx.user(), ctx.param(0), ctx.body()));
  });
  r.add("DELETE", "/content/chapters/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    app.content.delete_chapter(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("POST", "/content/pages", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::created(app.content.create_page(ctx.user(), ctx.body()));
  });
  r.add("PATCH", "/content/pages/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.content.update_page(ctx.user(), ctx.param(0), ctx.body()));
  });
  r.add("DELETE", "/content/pages/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    app.content.delete_page(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("POST", "/content/components", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::created(app.content.create_component(ctx.user(), ctx.body()));
  });
  r.add("PATCH", "/content/components/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.content.update_component(ctx.user(), ctx.param(0), ctx.body()));
  });
  r.add("DELETE", "/content/components/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    app.content.delete_component(ctx.user(), ctx.param(0));
    return Reply::done();
  });
}

}  // namespace quillara::routes
