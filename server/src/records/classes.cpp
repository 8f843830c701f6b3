/*
 * Reads the bodies that create a class and add members, and writes class rows, class statistics,
 * learner progress lines and weak topics as JSON. Bodies are checked here only for their shape and
 * length; everything else is left to the caller.
 */
#include "records/classes.hpp"

#include "db/database.hpp"
#include "http/errors.hpp"
#include "records/common.hpp"

namespace quillara::records {

using nlohmann::json;

namespace {
constexpr std::size_t kClassNameMax = 120;
constexpr std::size_t kGradeMax = 20;
// A list of 501 ids is refused whole, not cut down.
constexpr std::size_t kMembersPerCall = 500;
}  // namespace

ClassCreate ClassCreate::from_body(const http::Body& body) {
  ClassCreate r;
  const auto name = body.trimmed_text("name", kClassNameMax);
  if (!name || name->empty()) {
    throw http::ApiError(400, "name_required", "Field 'name' is required.");
  }
  r.name = *name;
  r.grade = body.trimmed_text("grade", kGradeMax);
  // A grade sent as blanks trims to empty and is stored as none.
  if (r.grade && r.grade->empty()) {
    r.grade.reset();
  }
  // Unlike grade, tenant_id is not trimmed and is not turned into none when empty.
  r.tenant_id = body.optional_string("tenant_id", 80);
  return r;
}

MembersAdd MembersAdd::from_body(const http::Body& body) {
  const auto& j = body.json();
  // j is const, so operator[] on a missing key would be undefined; contains is checked first.
  const auto* ids = j.contains("learner_ids") ? &j["learner_ids"] : nullptr;
  if (ids == nullptr || !ids->is_array()) {
    throw http::bad_request("Field 'learner_ids' must be a list of learner ids.");
  }
  if (ids->size() > kMembersPerCall) {
    throw http::bad_request("Add at most " + std::to_string(kMembersPerCall) +
                            " learners at a time.");
  }
  MembersAdd r;
  for (const auto& id : *ids) {
    // Entries that are not strings become empty ids instead of failing the call, so ["a", 7] gives
    // {"a", ""}.
    r.learner_ids.push_back(id.is_string() ? id.get<std::string>() : std::string());
  }
  return r;
}

ClassRow ClassRow::from_row(const db::Statement& st) {
  // Columns are in field order: created_at is column 5 and the member count is integer column 6.
  return {st.text(0),          st.text(1), st.text(2),   st.text(3),
          st.optional_text(4), st.text(5), st.integer(6)};
}

void to_json(json& j, const ClassRow& c) {
  j = {{"id", c.id},
       {"tenant_id", c.tenant_id},
       {"teacher_id", c.teacher_id},
       {"name", c.name},
       {"grade", or_null(c.grade)},
       {"member_count", c.member_count},
       {"created_at", c.created_at}};
}

void to_json(json& j, const ClassStats& s) {
  j = {{"class_id", s.class_id},
       {"learner_count", s.learner_count},
       {"answered", s.answered},
       {"correct", s.correct},
       {"avg_mastery", or_null(s.avg_mastery)},
       {"pending_submissions", s.pending_submissions}};
}

// Flattens the question and learner figures into one object; mastery and the last time may be
// null.
void to_json(json& j, const LearnerProgress& p) {
  j = {{"learner_id", p.learner_id},
       {"display_name", p.display_name},
       {"answered", p.questions.answered},
       {"correct", p.questions.correct},
       {"avg_mastery", or_null(p.figures.avg_mastery)},
       {"open_reviews", p.open_reviews},
       {"last_at", or_null(p.figures.last_at)}};
}

}  // namespace quillara::records

namespace quillara {

// Defined in namespace quillara, where WeakTopic lives, so that argument-dependent lookup finds
// it.
void to_json(nlohmann::json& j, const WeakTopic& t) {
  j = {{"topic", t.topic}, {"avg_score", t.avg_score}, {"learner_count", t.learner_count}};
}

}  // namespace quillara
