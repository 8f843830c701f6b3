/*
 * Turns request bodies for the learner's study endpoints into checked request types, throwing an
 * http error on the first bad field, and turns database rows and computed results into the JSON
 * that replies carry. Creating and updating a note share two local helpers, so both apply the same
 * text and colour rules. The from_row functions read columns by position, so each must match the
 * column order of the SELECT that feeds it. The to_json overloads let nlohmann's json serialise
 * these types directly; AnswerReply nests the answer, retention row and game state through them.
 */
#include "records/study.hpp"

#include "core/notes.hpp"
#include "core/shared_rules.hpp"
#include "core/text.hpp"
#include "db/database.hpp"
#include "http/errors.hpp"
#include "records/common.hpp"

namespace quillara::records {

using nlohmann::json;

namespace {

// Parsing with exceptions turned off yields a discarded value on malformed text, and the fallback
// is returned instead: a truncated `{"en":"A"` gives the fallback.
json parse_or(const std::string& text, const json& fallback) {
  auto v = json::parse(text, nullptr, false);
  return v.is_discarded() ? fallback : v;
}

std::string note_text(const http::Body& body) {
  // An absent value and an empty one both end in the same 400 text_required error.
  auto text = body.trimmed_text("text", shared_rules().note_text_max);
  if (!text || text->empty()) {
    throw http::ApiError(400, "text_required", "Field 'text' is required.");
  }
  return *text;
}

std::string note_colour(const http::Body& body) {
  const auto colour = body.optional_string("color", 20);
  if (colour && !is_note_colour(*colour)) {
    throw http::ApiError(400, "bad_color", "Field 'color' must be yellow, green, pink or blue.");
  }
  // A body without 'color' gives "yellow"; NoteUpdate calls this only when the key is present, so
  // an update never resets the colour by default.
  return colour.value_or("yellow");
}

}  // namespace

AnswerRequest AnswerRequest::from_body(const http::Body& body) {
  AnswerRequest r;
  r.book_id = body.required_string("book_id", 80);
  r.component_id = body.required_string("component_id", 80);
  // The client's verdict is read only so that a non-boolean value is rejected; its value is
  // discarded.
  if (body.has("correct")) {
    (void)body.required_bool("correct");
  }
  // A 'chosen' object without 'index' leaves chosen empty; a present index must lie in 0..100
  // inclusive.
  if (auto c = body.optional_object("chosen")) {
    r.chosen = http::Body(*c).optional_int("index");
    if (r.chosen && (*r.chosen < 0 || *r.chosen > 100)) {
      throw http::bad_request("Field 'chosen.index' is out of range.");
    }
  }
  r.topic = body.optional_string("topic", 200);
  r.attempt_id = body.optional_string("attempt_id", 80);
  if (r.attempt_id && !is_identifier(*r.attempt_id)) {
    throw http::bad_request("Field 'attempt_id' is not a valid id.");
  }
  const auto offset = body.optional_int("utc_offset");
  if (offset && (*offset < kMinUtcOffset || *offset > kMaxUtcOffset)) {
    throw http::bad_request("Field 'utc_offset' is out of range.");
  }
  // The range check comes before the narrowing cast, and a missing offset counts as UTC (0).
  r.utc_offset = static_cast<int>(offset.value_or(0));
  return r;
}

BookmarkRequest BookmarkRequest::from_body(const http::Body& body) {
  // The brace order follows the fields: book_id first, then page_id.
  return {body.required_string("book_id", 80), body.required_string("page_id", 80)};
}

NoteCreate NoteCreate::from_body(const http::Body& body) {
  NoteCreate r;
  r.book_id = body.required_string("book_id", 80);
  r.page_id = body.required_string("page_id", 80);
  r.text = note_text(body);
  r.color = note_colour(body);
  return r;
}

NoteUpdate NoteUpdate::from_body(const http::Body& body) {
  const bool has_text = body.has("text");
  const bool has_colour = body.has("color");
  // A body with neither key is rejected before anything is read.
  if (!has_text && !has_colour) {
    throw http::bad_request("Send 'text' (with 'note') or 'color'.");
  }
  NoteUpdate r;
  if (has_text) {
    r.text = note_text(body);
    // The comment is read only together with the text; has_comment is true whenever the key
    // exists, even with an empty value, so a caller can tell "remove the comment" from "leave it".
    r.comment = body.trimmed_text("note", shared_rules().note_comment_max);
    r.has_comment = body.json().contains("note");
  }
  if (has_colour) {
    r.color = note_colour(body);
  }
  return r;
}

Enrollment Enrollment::from_row(const db::Statement& st) {
  // Column 1 is JSON text and falls back to an empty JSON string when it does not parse; a NULL
  // cover in column 2 becomes an empty string.
  return {st.text(0),  parse_or(st.text(1), ""), st.optional_text(2).value_or(""),
          st.int64(3), st.optional_text(4),      st.text(5)};
}

void to_json(json& j, const Enrollment& e) {
  j = {{"book_id", e.book_id},
       {"book_title", e.book_title},
       {"cover_url", e.cover_url},
       {"chapter_count", e.chapter_count},
       {"tenant_id", or_null(e.tenant_id)},
       {"enrolled_at", e.enrolled_at}};
}

AnswerRecord AnswerRecord::from_row(const db::Statement& st) {
  // The numeric row id becomes text so replies carry ids as strings; column 4 may be NULL and
  // gives an empty chosen_index.
  return {std::to_string(st.int64(0)),
          st.text(1),
          st.text(2),
          st.boolean(3),
          db::column<std::optional<long long>>(st, 4),
          st.text(5),
          st.text(6)};
}

void to_json(json& j, const AnswerRecord& a) {
  j = {{"id", a.id},           {"book_id", a.book_id}, {"component_id", a.component_id},
       {"correct", a.correct}, {"topic", a.topic},     {"at", a.at}};
  // 'chosen' appears only when an index was stored; otherwise the key is absent rather than null.
  if (a.chosen_index) {
    j["chosen"] = {{"index", *a.chosen_index}};
  }
}

void to_json(json& j, const StudyFigures& f) {
  j = {{"questions_answered", f.questions.answered}, {"questions_correct", f.questions.correct}};
}

void to_json(json& j, const Mastery& m) {
  j = {{"book_id", m.book_id},
       {"topic", m.topic},
       {"attempts", m.attempts},
       {"correct", m.correct},
       {"score",
        m.attempts ? static_cast<double>(m.correct) / static_cast<double>(m.attempts) : 0.0}};
}

void to_json(json& j, const RetentionRow& r) {
  // Times held as state values are formatted with to_iso; component_id is sent under the key
  // question_id, matching RetentionItem.
  j = {{"id", r.id},
       {"question_id", r.component_id},
       {"book_id", r.book_id},
       {"page_id", or_null(r.page_id)},
       {"wrong_count", r.state.wrong_count},
       {"first_failed_at", to_iso(r.state.first_failed_at)},
       {"last_failed_at", to_iso(r.state.last_failed_at)},
       {"next_review_at", to_iso(r.state.next_review_at)},
       {"resolved", r.state.resolved}};
}

RetentionItem RetentionItem::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1), st.text(2), st.optional_text(3), st.int64(4),
          st.text(5), st.text(6), st.text(7), st.boolean(8)};
}

void to_json(json& j, const RetentionItem& r) {
  j = {{"id", r.id},
       {"question_id", r.component_id},
       {"book_id", r.book_id},
       {"page_id", or_null(r.page_id)},
       {"wrong_count", r.wrong_count},
       {"first_failed_at", r.first_failed_at},
       {"last_failed_at", r.last_failed_at},
       {"next_review_at", r.next_review_at},
       {"resolved", r.resolved}};
}

void to_json(json& j, const GameReply& g) {
  const auto& s = g.state;
  // The level is not stored but derived from xp through level_for; an empty last_active_day is
  // sent as null.
  j = {{"xp", s.xp},
       {"level", level_for(s.xp)},
       {"streak_days", s.streak_days},
       {"last_active_day", s.last_active_day.empty() ? json() : json(s.last_active_day)},
       {"today_xp", s.today_xp},
       {"total_correct", s.total_correct},
       {"total_wrong", s.total_wrong},
       {"perfect_units", s.perfect_units}};
}

void to_json(json& j, const AnswerReply& r) {
  // The answer's own keys stay at the top level, with the earnings added beside them.
  j = r.answer;
  j["xp"] = r.xp;
  j["perfect_unit"] = r.perfect_unit;
  if (r.retention) {
    j["retention"] = *r.retention;
  }
  // Wrapping the state in GameReply sends it with its computed level.
  j["game"] = GameReply{r.game};
}

BookmarkRow BookmarkRow::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1), st.text(2), st.text(3)};
}

NoteRow NoteRow::from_row(const db::Statement& st) {
  // Column 4 is the reader's comment and may be NULL.
  return {st.text(0),          st.text(1), st.text(2), st.text(3),
          st.optional_text(4), st.text(5), st.text(6)};
}

void to_json(json& j, const NoteRow& n) {
  j = {{"id", n.id},
       {"book_id", n.book_id},
       {"page_id", n.page_id},
       {"text", n.text},
       {"note", or_null(n.note)},
       {"color", n.color},
       {"created_at", n.created_at}};
}

}  // namespace quillara::records
