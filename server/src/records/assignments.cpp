/*
 * Checks the bodies that create an assignment and grade a hand-in, and turns assignment and
 * submission rows into the JSON that teachers and learners get. Each from_row reads columns by
 * position, so the repository's column order must match. The teacher's view of a submission builds
 * on the learner's view, and score_json writes scores the same way in both.
 */
#include "records/assignments.hpp"

#include "core/text.hpp"
#include "db/database.hpp"
#include "http/errors.hpp"
#include "records/common.hpp"

namespace quillara::records {

using nlohmann::json;

namespace {

constexpr std::size_t kTitleMax = 200;
constexpr std::size_t kDescriptionMax = 4000;
constexpr std::size_t kTeacherNoteMax = 4000;
constexpr std::size_t kPagesMax = 500;
constexpr std::size_t kLearnersMax = 500;

// A missing or null field gives an empty list. Otherwise the field must be an array of at most max
// identifier strings, or the request gets a 400. Duplicates are kept as given.
std::vector<std::string> id_list(const http::Body& body, const char* field, std::size_t max) {
  std::vector<std::string> out;
  const auto& j = body.json();
  if (!j.contains(field) || j[field].is_null()) {
    return out;
  }
  if (!j[field].is_array() || j[field].size() > max) {
    throw http::bad_request(std::string("Field '") + field + "' must be a list of at most " +
                            std::to_string(max) + " ids.");
  }
  for (const auto& v : j[field]) {
    if (!v.is_string() || !is_identifier(v.get<std::string>())) {
      throw http::bad_request(std::string("Field '") + field + "' holds an invalid id.");
    }
    out.push_back(v.get<std::string>());
  }
  return out;
}

}  // namespace

AssignmentCreate AssignmentCreate::from_body(const http::Body& body) {
  AssignmentCreate r;
  // Checks run in field order, so a body missing both title and due_at reports the title.
  const auto title = body.trimmed_text("title", kTitleMax);
  if (!title || title->empty()) {
    throw http::ApiError(400, "title_required", "Field 'title' is required.");
  }
  r.title = *title;
  r.description = body.trimmed_text("description", kDescriptionMax);
  if (r.description && r.description->empty()) {
    r.description.reset();
  }
  const auto due_text = body.optional_string("due_at", 40);
  if (!due_text || due_text->empty()) {
    throw http::ApiError(400, "due_required", "Field 'due_at' is required.");
  }
  const auto due = parse_iso(*due_text);
  if (!due) {
    throw http::ApiError(400, "bad_due_at", "Field 'due_at' must be an ISO-8601 time.");
  }
  r.due_at = *due;
  r.book_id = body.required_string("book_id", 80);
  r.page_ids = id_list(body, "page_ids", kPagesMax);
  r.learner_ids = id_list(body, "learner_ids", kLearnersMax);
  r.class_id = body.optional_string("class_id", 80);
  if (r.class_id && r.class_id->empty()) {
    r.class_id.reset();
  }
  // An empty class_id was reset above, so "" with no learners is refused here as well.
  if (!r.class_id && r.learner_ids.empty()) {
    throw http::ApiError(400, "target_required", "Give the work to a class or to learners.");
  }
  // The tenant is taken from the body only when there is no class; when a class is given,
  // tenant_id stays none.
  if (!r.class_id) {
    r.tenant_id = body.optional_string("tenant_id", 80);
  }
  return r;
}

GradeRequest GradeRequest::from_body(const http::Body& body) {
  GradeRequest r;
  if (body.has("score")) {
    const auto& v = body.json()["score"];
    // Bounds are inclusive: 0 and 100 pass, while 100.5 or a string such as "90" gives bad_score.
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 100) {
      throw http::ApiError(400, "bad_score", "Field 'score' must be a number from 0 to 100.");
    }
    r.score = v.get<double>();
  }
  r.teacher_note = body.trimmed_text("teacher_note", kTeacherNoteMax);
  if (r.teacher_note && r.teacher_note->empty()) {
    r.teacher_note.reset();
  }
  return r;
}

AssignmentRow AssignmentRow::from_row(const db::Statement& st) {
  AssignmentRow a;
  a.id = st.text(0);
  a.tenant_id = st.text(1);
  a.class_id = st.optional_text(2);
  a.book_id = st.text(3);
  // Page ids are stored as JSON text. Parsing without exceptions gives a discarded value on bad
  // text, which is not an array, so the list stays empty. Non-string entries are skipped.
  const auto pages = json::parse(st.text(4), nullptr, false);
  if (pages.is_array()) {
    for (const auto& p : pages) {
      if (p.is_string()) {
        a.page_ids.push_back(p.get<std::string>());
      }
    }
  }
  a.teacher_id = st.text(5);
  a.title = st.text(6);
  a.description = st.optional_text(7);
  a.due_at = st.text(8);
  a.created_at = st.text(9);
  return a;
}

void to_json(json& j, const AssignmentRow& a) {
  // A missing class is written as an empty string, not null; description is added only when
  // present.
  j = {{"id", a.id},           {"tenant_id", a.tenant_id}, {"class_id", a.class_id.value_or("")},
       {"book_id", a.book_id}, {"page_ids", a.page_ids},   {"teacher_id", a.teacher_id},
       {"title", a.title},     {"due_at", a.due_at},       {"created_at", a.created_at}};
  if (a.description) {
    j["description"] = *a.description;
  }
}

void to_json(json& j, const CreatedAssignment& a) {
  j = a.assignment;
  j["learner_ids"] = a.learner_ids;
}

namespace {

// Whole scores are written as integers; none is null.
json score_json(const std::optional<double>& score) {
  if (!score) {
    return nullptr;
  }
  // For example, 85.0 truncates to 85, compares equal, and is written as the integer 85. 72.5
  // truncates to 72, does not compare equal, and stays 72.5.
  const auto whole = static_cast<long long>(*score);
  return static_cast<double>(whole) == *score ? json(whole) : json(*score);
}

}  // namespace

PreviousGrade PreviousGrade::from_row(const db::Statement& st) {
  return {st.integer(0), db::column<std::optional<double>>(st, 1), st.optional_text(2),
          st.optional_text(3)};
}

void to_json(json& j, const PreviousGrade& g) {
  j = {{"attempt", g.attempt},
       {"score", score_json(g.score)},
       {"teacher_note", or_null(g.teacher_note)},
       {"graded_at", or_null(g.graded_at)}};
}

SubmissionRow SubmissionRow::from_row(const db::Statement& st) {
  // Fields fill in struct order from columns 0 to 9. attempt comes from column 10, and
  // previous_grade stays empty for the caller to set.
  SubmissionRow s{st.text(0),         st.text(1),          st.text(2),
                  st.integer(3),      st.integer(4),       db::column<std::optional<double>>(st, 5),
                  st.text(6),         st.optional_text(7), st.text(8),
                  st.optional_text(9)};
  s.attempt = st.integer(10);
  return s;
}

void to_json(json& j, const SubmissionRow& s) {
  // The learner's view leaves out learner_id and graded_at; previous_grade is null when there is
  // none.
  j = {{"id", s.id},
       {"assignment_id", s.assignment_id},
       {"attempt", s.attempt},
       {"previous_grade", s.previous_grade ? json(*s.previous_grade) : json(nullptr)},
       {"score", score_json(s.score)},
       {"status", s.status},
       {"right_count", s.right_count},
       {"wrong_count", s.wrong_count},
       {"teacher_note", or_null(s.teacher_note)},
       {"submitted_at", s.submitted_at}};
}

TeacherSubmission TeacherSubmission::from_row(const db::Statement& st) {
  // Reads the same columns as SubmissionRow, then the learner's name from column 11, so
  // learner_name is always set when built here.
  return {SubmissionRow::from_row(st), st.text(11)};
}

void to_json(json& j, const TeacherSubmission& s) {
  // Starts from the learner's view and adds the fields it leaves out; the name is added only when
  // set.
  j = s.submission;
  j["learner_id"] = s.submission.learner_id;
  j["graded_at"] = or_null(s.submission.graded_at);
  if (s.learner_name) {
    j["learner_name"] = *s.learner_name;
  }
}

}  // namespace quillara::records
