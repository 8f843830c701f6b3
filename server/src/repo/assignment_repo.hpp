#pragma once
// Assignments given to classes, and learners' hand-ins of them.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/database.hpp"

namespace quillara::repo {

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
};

// One learner's hand-in of one assignment.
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
};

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

  std::optional<SubmissionRow> submission(const std::string& assignment_id,
                                          const std::string& learner_id);
  // Newest hand-in first.
  std::vector<SubmissionRow> submissions_of_learner(const std::string& learner_id);
  std::optional<SubmissionRow> submission_by_id(const std::string& id);
  // With the learner's display name; newest hand-in first.
  std::vector<std::pair<SubmissionRow, std::string>> submissions_of(
      const std::string& assignment_id);
  // Stores the learner's one submission of the assignment, replacing an earlier one (which
  // keeps its id).
  void save_submission(const SubmissionRow& s);

 private:
  db::Connection& conn_;
};

// The learner's view of a submission.
nlohmann::json submission_json(const SubmissionRow& s);

}  // namespace quillara::repo
