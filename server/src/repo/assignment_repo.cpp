/*
 * Reads and writes assignments and learners' submissions. An assignment reaches its whole class
 * unless it has rows in assignment_learners, in which case it reaches only those learners;
 * for_classes_of and addresses follow the same rule. Submissions are kept per attempt: listings
 * keep each learner's latest attempt through kLatestAttempt, then add_previous_grade attaches the
 * newest graded earlier attempt. Shared column lists keep every query's columns in the order the
 * row types read them.
 */
#include "repo/assignment_repo.hpp"

#include <nlohmann/json.hpp>
#include <tuple>

namespace quillara::repo {

namespace {

// The alias a is required: every query using this list names the table as a.
constexpr const char* kAssignmentColumns =
    "a.id, a.tenant_id, a.class_id, a.book_id, a.page_ids_json, a.teacher_id, a.title, "
    "a.description, a.due_at, a.created_at";

constexpr const char* kSubmissionColumns =
    "id, assignment_id, learner_id, right_count, wrong_count, score, status, teacher_note, "
    "submitted_at, graded_at, attempt";

// Only a learner's latest attempt at an assignment.
constexpr const char* kLatestAttempt =
    " NOT EXISTS (SELECT 1 FROM submissions later WHERE later.assignment_id = "
    "submissions.assignment_id AND later.learner_id = submissions.learner_id "
    "AND later.attempt > submissions.attempt) ";

}  // namespace

std::vector<AssignmentRow> AssignmentRepo::for_classes_of(const std::string& user_id) {
  // ?1 is reused throughout: a learner gets class assignments without named learners plus those
  // naming them; the class teacher, the author and the workspace's school_admins get every one
  // they reach.
  return conn_.query_all<AssignmentRow>(
      std::string("SELECT ") + kAssignmentColumns +
          " FROM assignments a "
          "WHERE (a.class_id IN (SELECT class_id FROM class_members WHERE learner_id = ?1) "
          "  AND NOT EXISTS (SELECT 1 FROM assignment_learners l WHERE l.assignment_id = a.id)) "
          "OR a.id IN (SELECT assignment_id FROM assignment_learners WHERE learner_id = ?1) "
          "OR a.class_id IN (SELECT id FROM classes WHERE teacher_id = ?1) "
          "OR a.teacher_id = ?1 "
          "OR a.tenant_id IN (SELECT tenant_id FROM memberships "
          "  WHERE user_id = ?1 AND role = 'school_admin') "
          "ORDER BY a.due_at, a.id",
      user_id);
}

std::optional<AssignmentRow> AssignmentRepo::by_id(const std::string& id) {
  return conn_.query_one<AssignmentRow>(
      std::string("SELECT ") + kAssignmentColumns + " FROM assignments a WHERE a.id = ?", id);
}

bool AssignmentRepo::addresses(const AssignmentRow& a, const std::string& user_id) {
  // MAX(learner_id = ?2) is 1 when any named row is the user, COUNT the number of named learners;
  // with no rows it yields (NULL, 0), read as not named.
  const auto [named, count] = conn_
                                  .query_one<std::tuple<bool, std::int64_t>>(
                                      "SELECT MAX(learner_id = ?2), COUNT(*) FROM "
                                      "assignment_learners WHERE assignment_id = ?1",
                                      a.id, user_id)
                                  .value_or(std::tuple<bool, std::int64_t>{false, 0});
  // Named learners override the class: with 3 named and the user not among them, (0, 3) answers
  // false even for a class member.
  if (count > 0) {
    return named;
  }
  // No named learners and no class reaches nobody.
  if (!a.class_id) {
    return false;
  }
  return conn_
      .query_one<int>("SELECT 1 FROM class_members WHERE class_id = ? AND learner_id = ?",
                      *a.class_id, user_id)
      .has_value();
}

void AssignmentRepo::add_learners(const std::string& assignment_id,
                                  const std::vector<std::string>& learners) {
  for (const auto& learner : learners) {
    // OR IGNORE skips a row that conflicts with an existing one instead of failing the whole list.
    conn_.run("INSERT OR IGNORE INTO assignment_learners (assignment_id, learner_id) VALUES (?, ?)",
              assignment_id, learner);
  }
}

void AssignmentRepo::remove(const std::string& id) {
  conn_.run("DELETE FROM assignments WHERE id = ?", id);
}

void AssignmentRepo::insert(const AssignmentRow& a) {
  conn_.run(
      "INSERT INTO assignments (id, tenant_id, class_id, book_id, page_ids_json, teacher_id, "
      "title, description, due_at, created_at) VALUES (?,?,?,?,?,?,?,?,?,?)",
      a.id, a.tenant_id, a.class_id, a.book_id, nlohmann::json(a.page_ids).dump(), a.teacher_id,
      a.title, a.description, a.due_at, a.created_at);
}

std::optional<SubmissionRow> AssignmentRepo::submission(const std::string& assignment_id,
                                                        const std::string& learner_id) {
  // The highest attempt is the current submission; an empty result means the learner has not
  // submitted.
  return conn_.query_one<SubmissionRow>(
      std::string("SELECT ") + kSubmissionColumns +
          " FROM submissions WHERE assignment_id = ? AND learner_id = ? "
          "ORDER BY attempt DESC LIMIT 1",
      assignment_id, learner_id);
}

std::optional<SubmissionRow> AssignmentRepo::submission_by_id(const std::string& id) {
  return conn_.query_one<SubmissionRow>(
      std::string("SELECT ") + kSubmissionColumns + " FROM submissions WHERE id = ?", id);
}

std::vector<TeacherSubmission> AssignmentRepo::submissions_of(const std::string& assignment_id) {
  auto rows = conn_.query_all<TeacherSubmission>(
      std::string("SELECT ") + kSubmissionColumns +
          ", (SELECT display_name FROM users u WHERE u.id = learner_id) "
          "FROM submissions WHERE assignment_id = ? AND" +
          kLatestAttempt + "ORDER BY submitted_at DESC, rowid DESC",
      assignment_id);
  for (auto& row : rows) {
    // One extra query per listed submission.
    add_previous_grade(row.submission);
  }
  return rows;
}

std::vector<SubmissionRow> AssignmentRepo::submissions_of_learner(const std::string& learner_id) {
  auto rows = conn_.query_all<SubmissionRow>(
      std::string("SELECT ") + kSubmissionColumns + " FROM submissions WHERE learner_id = ? AND" +
          kLatestAttempt + "ORDER BY submitted_at DESC, rowid DESC",
      learner_id);
  for (auto& row : rows) {
    add_previous_grade(row);
  }
  return rows;
}

void AssignmentRepo::add_previous_grade(SubmissionRow& s) {
  // The highest attempt below this one with status 'graded'; empty on a first attempt or when no
  // earlier attempt was graded.
  s.previous_grade = conn_.query_one<records::PreviousGrade>(
      "SELECT attempt, score, teacher_note, graded_at FROM submissions "
      "WHERE assignment_id = ? AND learner_id = ? AND attempt < ? AND status = 'graded' "
      "ORDER BY attempt DESC LIMIT 1",
      s.assignment_id, s.learner_id, s.attempt);
}

void AssignmentRepo::save_submission(const SubmissionRow& s) {
  // On an existing id the assignment, learner and attempt stay; only the counts, score, status,
  // note and times are replaced.
  conn_.run(
      "INSERT INTO submissions (id, assignment_id, learner_id, right_count, wrong_count, score, "
      "status, teacher_note, submitted_at, graded_at, attempt) VALUES (?,?,?,?,?,?,?,?,?,?,?) "
      "ON CONFLICT (id) DO UPDATE SET right_count = excluded.right_count, "
      "wrong_count = excluded.wrong_count, score = excluded.score, status = excluded.status, "
      "teacher_note = excluded.teacher_note, submitted_at = excluded.submitted_at, "
      "graded_at = excluded.graded_at",
      s.id, s.assignment_id, s.learner_id, s.right_count, s.wrong_count, s.score, s.status,
      s.teacher_note, s.submitted_at, s.graded_at, s.attempt);
}

}  // namespace quillara::repo
