#pragma once
// Assignments given to classes, and learners' hand-ins of them.
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/assignments.hpp"

namespace quillara::repo {

using records::AssignmentRow;
using records::SubmissionRow;
using records::TeacherSubmission;

class AssignmentRepo {
 public:
  explicit AssignmentRepo(db::Connection& conn) : conn_(conn) {}

  // The assignments addressed to the user as a learner (through a class, or by name), those
  // they set or whose class they teach, and, for a school administrator, every one of the
  // school; earliest deadline first.
  std::vector<AssignmentRow> for_classes_of(const std::string& user_id);
  std::optional<AssignmentRow> by_id(const std::string& id);
  // Whether the assignment goes to the learner: named by it, or, when it names nobody, a
  // member of its class.
  bool addresses(const AssignmentRow& a, const std::string& user_id);
  void insert(const AssignmentRow& a);
  // Addresses the assignment to these learners by name.
  void add_learners(const std::string& assignment_id, const std::vector<std::string>& learners);
  void remove(const std::string& id);

  // The learner's latest attempt at the assignment.
  std::optional<SubmissionRow> submission(const std::string& assignment_id,
                                          const std::string& learner_id);
  // The latest attempt at each assignment, newest hand-in first, each with the grade of its
  // newest graded earlier attempt.
  std::vector<SubmissionRow> submissions_of_learner(const std::string& learner_id);
  std::optional<SubmissionRow> submission_by_id(const std::string& id);
  // Each learner's latest attempt, with their display name and the grade of their newest
  // graded earlier attempt; newest hand-in first.
  std::vector<TeacherSubmission> submissions_of(const std::string& assignment_id);
  // Stores an attempt: a new one, or the changes to one with the same id.
  void save_submission(const SubmissionRow& s);
  // Fills in the grade of the newest graded attempt before this one.
  void add_previous_grade(SubmissionRow& s);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
