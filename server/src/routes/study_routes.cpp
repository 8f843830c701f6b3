#include "http/errors.hpp"
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_study_routes(http::Router& r, AppContext& app) {
  r.add("GET", "/me/enrollments", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.study.enrollments(ctx.user())); });

  r.add("GET", "/me/answers", Auth::kRequired, [&app](RequestContext& ctx) {
    std::optional<std::string> book_id;
    if (!ctx.query("book_id").empty()) {
      book_id = ctx.query("book_id");
    }
    return Reply::ok(app.study.answers(ctx.user(), book_id));
  });

  r.add("POST", "/me/answers", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::created(app.study.record_answer(ctx.user(), ctx.body()));
  });

  r.add("GET", "/me/perfect-units", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.study.perfect_units(ctx.user())); });

  r.add("GET", "/me/mastery", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.study.mastery(ctx.user())); });

  r.add("GET", "/me/retention", Auth::kRequired, [&app](RequestContext& ctx) {
    const auto all = ctx.query("include_resolved");
    return Reply::ok(app.study.retention(ctx.user(), all == "true" || all == "1"));
  });

  r.add("GET", "/me/bookmarks", Auth::kRequired, [&app](RequestContext& ctx) {
    std::optional<std::string> book_id;
    if (ctx.request().has_param("book_id")) {
      book_id = ctx.query("book_id");
    }
    return Reply::ok(app.study.bookmarks(ctx.user(), book_id));
  });

  r.add("POST", "/me/bookmarks", Auth::kRequired, [&app](RequestContext& ctx) {
    auto [bookmark, created] = app.study.add_bookmark(ctx.user(), ctx.body());
    return created ? Reply::created(std::move(bookmark)) : Reply::ok(std::move(bookmark));
  });

  r.add("DELETE", "/me/bookmarks/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    app.study.remove_bookmark(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("GET", "/me/notes", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.study.notes(ctx.user())); });

  r.add("POST", "/me/notes", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::created(app.study.create_note(ctx.user(), ctx.body()));
  });

  r.add("PATCH", "/me/notes/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    return Reply::ok(app.study.update_note(ctx.user(), ctx.param(0), ctx.body()));
  });

  r.add("DELETE", "/me/notes/{id}", Auth::kRequired, [&app](RequestContext& ctx) {
    app.study.delete_note(ctx.user(), ctx.param(0));
    return Reply::done();
  });
}

}  // namespace quillara::routes
