/*
 * Registers the publishing studio's create, update and delete routes for books, chapters, pages
 * and components on ContentService. Every create and update reads its body through studio_body,
 * which checks the caller's staff standing before any record type parses fields; deletes read no
 * body and go straight to the service with the path id. Component bodies are parsed with
 * content.max_block_bytes(), so their size limit is given to the parser.
 */
#include "records/content.hpp"
#include "routes/routes.hpp"
#include "routes/workspace_param.hpp"
#include "service/content_service.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;
using service::ContentService;

namespace {

// A write's body, once it parses: whether the caller writes books at all is settled before its
// fields are judged, so a stranger learns nothing from them.
const http::Body& studio_body(RequestContext& ctx) {
  // ctx.body() is read first, so a body that is no JSON object gets a 400 before the staff check;
  // require_staff then runs before any field is looked at, and the same body is handed back.
  const auto& body = ctx.body();
  ContentService::require_staff(ctx.user());
  return body;
}

}  // namespace

// The publishing studio's writes: a book's fields and its chapters, pages and blocks.
void add_content_routes(http::Router& r, ContentService& content) {
  using namespace records;
  r.add("POST", "/content/books", Auth::kRequired, [&content](RequestContext& ctx) {
    auto book = NewBook::from_body(studio_body(ctx));
    // An empty tenant_id in the body is filled from the workspace parameter; with no workspace
    // either, value_or leaves it empty.
    if (book.tenant_id.empty()) {
      book.tenant_id = workspace_param(ctx, false).value_or("");
    }
    return Reply::created(content.create_book(ctx.user(), book));
  });
  r.add("PATCH", "/content/books/{id}", Auth::kRequired, [&content](RequestContext& ctx) {
    return Reply::ok(
        content.update_book(ctx.user(), ctx.param(0), BookChange::from_body(studio_body(ctx))));
  });

  r.add("POST", "/content/chapters", Auth::kRequired, [&content](RequestContext& ctx) {
    return Reply::created(
        content.create_chapter(ctx.user(), NewNode::chapter_from_body(studio_body(ctx))));
  });
  r.add("PATCH", "/content/chapters/{id}", Auth::kRequired, [&content](RequestContext& ctx) {
    return Reply::ok(
        content.update_chapter(ctx.user(), ctx.param(0), NodeChange::from_body(studio_body(ctx))));
  });
  // Deletes call neither studio_body nor require_staff here; the caller and id go to the service
  // as they are.
  r.add("DELETE", "/content/chapters/{id}", Auth::kRequired, [&content](RequestContext& ctx) {
    content.delete_chapter(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("POST", "/content/pages", Auth::kRequired, [&content](RequestContext& ctx) {
    return Reply::created(
        content.create_page(ctx.user(), NewNode::page_from_body(studio_body(ctx))));
  });
  r.add("PATCH", "/content/pages/{id}", Auth::kRequired, [&content](RequestContext& ctx) {
    return Reply::ok(
        content.update_page(ctx.user(), ctx.param(0), NodeChange::from_body(studio_body(ctx))));
  });
  r.add("DELETE", "/content/pages/{id}", Auth::kRequired, [&content](RequestContext& ctx) {
    content.delete_page(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("POST", "/content/components", Auth::kRequired, [&content](RequestContext& ctx) {
    return Reply::created(content.create_component(
        ctx.user(), NewComponent::from_body(studio_body(ctx), content.max_block_bytes())));
  });
  r.add("PATCH", "/content/components/{id}", Auth::kRequired, [&content](RequestContext& ctx) {
    return Reply::ok(content.update_component(
        ctx.user(), ctx.param(0),
        ComponentChange::from_body(studio_body(ctx), content.max_block_bytes())));
  });
  r.add("DELETE", "/content/components/{id}", Auth::kRequired, [&content](RequestContext& ctx) {
    content.delete_component(ctx.user(), ctx.param(0));
    return Reply::done();
  });
}

}  // namespace quillara::routes
