#pragma once
// Assignments and learners' hand-ins of them: requests, replies and the rows they are read
// from.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "http/body.hpp"

namespace quillara::db {
class Statement;
}

namespace quillara::records {

// POST /assignments: work on a book (optionally some of its pages) for a class, for chosen
// learners of the school, or for chosen learners of a class.
struct AssignmentCreate {
  std::string title;
  std::optional<std::string> description;  // none when left out or blank
  TimePoint due_at;
  std::string book_id;
  std::vector<std::string> page_ids;
  std::vector<std::string> learner_ids;
  std::optional<std::string> class_id;  // none when left out or empty
  std::optional<std::string> tenant_id;
  static AssignmentCreate from_body(const http::Body& body);
};

// PATCH /submissions/{id}/grade.
struct GradeRequest {
  std::optional<double> score;  // 0–100; none keeps the score computed from the answers
  std::optional<std::string> teacher_note;
  static GradeRequest from_body(const http::Body& body);
};

struct AssignmentRow {
  std::string id;
  std::string tenant_id;
  std::optional<std::string> class_id;
  std::string book_id;
  std::vector<std::string> page_ids;  // empty: the whole book
  std::string teacher_id;
  std::string title;
  std::optional<std::string> description;
  std::string due_at;
  std::string created_at;
  static AssignmentRow from_row(const db::Statement& st);
};
void to_json(nlohmann::json& j, const AssignmentRow& a);

// A new assignment with the learners it names.
struct CreatedAssignment {
  AssignmentRow assignment;
  std::vector<std::string> learner_ids;
};
void to_json(nlohmann::json& j, const CreatedAssignment& a);

// The grade and note a teacher gave an earlier attempt at the same assignment.
struct PreviousGrade {
  int attempt = 1;
  std::optional<double> score;
  std::optional<std::string> teacher_note;
  std::optional<std::string> graded_at;
  static PreviousGrade from_row(const db::Statement& st);
};
void to_json(nlohmann::json& j, const PreviousGrade& g);

// One attempt of one learner at one assignment; as JSON, the learner's view of it. A learner
// who hands in again after a grade starts a new attempt; the graded one stays as it was.
struct SubmissionRow {
  std::string id;
  std::string assignment_id;
  std::string learner_id;
  int right_count = 0;
  int wrong_count = 0;
  std::optional<double> score;       // 0–100; the teacher may change it
  std::string status = "submitted";  // or "graded"
  std::optional<std::string> teacher_note;
  std::string submitted_at;
  std::optional<std::string> graded_at;
  int attempt = 1;  // counted from 1 per learner and assignment
  // The newest graded attempt before this one, when there is one (filled by the repository).
  std::optional<PreviousGrade> previous_grade{};
  static SubmissionRow from_row(const db::Statement& st);
};
void to_json(nlohmann::json& j, const SubmissionRow& s);

// A hand-in as its teacher sees it: with the learner, when graded, and in lists the learner's
// name.
struct TeacherSubmission {
  SubmissionRow submission;
  std::optional<std::string> learner_name;
  static TeacherSubmission from_row(const db::Statement& st);
};
void to_json(nlohmann::json& j, const TeacherSubmission& s);

}  // namespace quillara::records
