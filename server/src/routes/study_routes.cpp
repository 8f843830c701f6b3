/*
 * Registers the caller's study endpoints: enrolments, answers, game and progress figures,
 * retention items, bookmarks and notes. Every route requires a signed-in user, acts only on that
 * user, and hands path, query or body values straight to StudyService.
 */
#include "records/study.hpp"
#include "routes/routes.hpp"
#include "service/study_service.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

void add_study_routes(http::Router& r, service::StudyService& study) {
  r.add("GET", "/me/enrollments", Auth::kRequired,
        [&study](RequestContext& ctx) { return Reply::ok(study.enrollments(ctx.user())); });

  r.add("GET", "/me/answers", Auth::kRequired, [&study](RequestContext& ctx) {
    std::optional<std::string> book_id;
    // An empty `book_id` counts as absent, so `?book_id=` lists answers from every book.
    if (!ctx.query("book_id").empty()) {
      book_id = ctx.query("book_id");
    }
    return Reply::ok(study.answers(ctx.user(), book_id));
  });

  // Body validation happens in AnswerRequest::from_body, before the service is called.
  r.add("POST", "/me/answers", Auth::kRequired, [&study](RequestContext& ctx) {
    const auto request = records::AnswerRequest::from_body(ctx.body());
    return Reply::created(study.record_answer(ctx.user(), request));
  });

  r.add("GET", "/me/game", Auth::kRequired,
        [&study](RequestContext& ctx) { return Reply::ok(study.game(ctx.user())); });

  r.add("GET", "/me/perfect-units", Auth::kRequired,
        [&study](RequestContext& ctx) { return Reply::ok(study.perfect_units(ctx.user())); });

  r.add("GET", "/me/mastery", Auth::kRequired,
        [&study](RequestContext& ctx) { return Reply::ok(study.mastery(ctx.user())); });

  r.add("GET", "/me/figures", Auth::kRequired,
        [&study](RequestContext& ctx) { return Reply::ok(study.figures(ctx.user())); });

  r.add("GET", "/me/retention", Auth::kRequired, [&study](RequestContext& ctx) {
    const auto all = ctx.query("include_resolved");
    // Only the exact texts "true" and "1" include resolved items; "yes", "TRUE" or no value at all
    // leave them out.
    return Reply::ok(study.retention(ctx.user(), all == "true" || all == "1"));
  });

  r.add("GET", "/me/bookmarks", Auth::kRequired, [&study](RequestContext& ctx) {
    std::optional<std::string> book_id;
    // Unlike the answers route, this checks only that the parameter is present, so `?book_id=`
    // passes an empty string rather than nullopt.
    if (ctx.request().has_param("book_id")) {
      book_id = ctx.query("book_id");
    }
    return Reply::ok(study.bookmarks(ctx.user(), book_id));
  });

  r.add("POST", "/me/bookmarks", Auth::kRequired, [&study](RequestContext& ctx) {
    const auto request = records::BookmarkRequest::from_body(ctx.body());
    // The service reports whether the bookmark is new; adding one that already exists returns the
    // stored bookmark with an ok reply instead of a created reply.
    auto [bookmark, created] = study.add_bookmark(ctx.user(), request);
    return created ? Reply::created(bookmark) : Reply::ok(bookmark);
  });

  r.add("DELETE", "/me/bookmarks/{id}", Auth::kRequired, [&study](RequestContext& ctx) {
    study.remove_bookmark(ctx.user(), ctx.param(0));
    return Reply::done();
  });

  r.add("GET", "/me/notes", Auth::kRequired,
        [&study](RequestContext& ctx) { return Reply::ok(study.notes(ctx.user())); });

  r.add("POST", "/me/notes", Auth::kRequired, [&study](RequestContext& ctx) {
    const auto request = records::NoteCreate::from_body(ctx.body());
    return Reply::created(study.create_note(ctx.user(), request));
  });

  // PATCH takes a partial update; which fields may be left out is decided by
  // NoteUpdate::from_body.
  r.add("PATCH", "/me/notes/{id}", Auth::kRequired, [&study](RequestContext& ctx) {
    const auto request = records::NoteUpdate::from_body(ctx.body());
    return Reply::ok(study.update_note(ctx.user(), ctx.param(0), request));
  });

  r.add("DELETE", "/me/notes/{id}", Auth::kRequired, [&study](RequestContext& ctx) {
    // The reply carries no body, only confirmation of the delete.
    study.delete_note(ctx.user(), ctx.param(0));
    return Reply::done();
  });
}

}  // namespace quillara::routes
