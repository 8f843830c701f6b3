#include "repo/assignment_repo.hpp"

namespace quillara::repo {

using nlohmann::json;

namespace {

constexpr const char* kAssignmentColumns =
    "a.id, a.tenant_id, a.class_id, a.book_id, a.page_ids_json, a.teacher_id, a.title, "
    "a.description, a.due_at, a.created_at";

AssignmentRow assignment_row(const db::Statement& st) {
  AssignmentRow a;
  a.id = st.text(0);
  a.tenant_id = st.text(1);
  a.class_id = st.optional_text(2);
  a.book_id = st.text(3);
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

constexpr const char* kSubmissionColumns =
    "id, assignment_id, learner_id, right_count, wrong_count, score, status, teacher_note, "
    "submitted_at, graded_at";

SubmissionRow submission_row(const db::Statement& st) {
  SubmissionRow s;
  s.id = st.text(0);
  s.assignment_id = st.text(1);
  s.learner_id = st.text(2);
  s.right_count = st.integer(3);
  s.wrong_count = st.integer(4);
  if (!st.is_null(5)) {
    s.score = st.real(5);
  }
  s.status = st.text(6);
  s.teacher_note = st.optional_text(7);
  s.submitted_at = st.text(8);
  s.graded_at = st.optional_text(9);
  return s;
}

}  // namespace

std::vector<AssignmentRow> AssignmentRepo::for_classes_of(const std::string& user_id) {
  auto st = conn_.prepare(
      std::string("SELECT ") + kAssignmentColumns +
      " FROM assignments a "
      "WHERE (a.class_id IN (SELECT class_id FROM class_members WHERE learner_id = ?1) "
      "  AND NOT EXISTS (SELECT 1 FROM assignment_learners l WHERE l.assignment_id = a.id)) "
      "OR a.id IN (SELECT assignment_id FROM assignment_learners WHERE learner_id = ?1) "
      "OR a.class_id IN (SELECT id FROM classes WHERE teacher_id = ?1) "
      "OR a.teacher_id = ?1 "
      "OR a.tenant_id IN (SELECT tenant_id FROM memberships "
      "  WHERE user_id = ?1 AND role = 'school_admin') "
      "ORDER BY a.due_at, a.id");
  st->bind(1, user_id);
  std::vector<AssignmentRow> out;
  while (st->step()) {
    out.push_back(assignment_row(*st));
  }
  return out;
}

std::optional<AssignmentRow> AssignmentRepo::by_id(const std::string& id) {
  auto st = conn_.prepare(std::string("SELECT ") + kAssignmentColumns +
                          " FROM assignments a WHERE a.id = ?");
  st->bind(1, id);
  if (!st->step()) {
    return std::nullopt;
  }
  return assignment_row(*st);
}

bool AssignmentRepo::addresses(const AssignmentRow& a, const std::string& user_id) {
  auto named = conn_.prepare(
      "SELECT MAX(learner_id = ?2), COUNT(*) FROM assignment_learners WHERE assignment_id = ?1");
  named->bind(1, a.id).bind(2, user_id);
  named->step();
  if (named->int64(1) > 0) {
    return named->boolean(0);
  }
  if (!a.class_id) {
    return false;
  }
  auto st = conn_.prepare("SELECT 1 FROM class_members WHERE class_id = ? AND learner_id = ?");
  st->bind(1, *a.class_id).bind(2, user_id);
  return st->step();
}

void AssignmentRepo::add_learners(const std::string& assignment_id,
                                  const std::vector<std::string>& learners) {
  for (const auto& learner : learners) {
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
      a.id, a.tenant_id, a.class_id, a.book_id, json(a.page_ids).dump(), a.teacher_id, a.title,
      a.description, a.due_at, a.created_at);
}

std::optional<SubmissionRow> AssignmentRepo::submission(const std::string& assignment_id,
                                                        const std::string& learner_id) {
  auto st = conn_.prepare(std::string("SELECT ") + kSubmissionColumns +
                          " FROM submissions WHERE assignment_id = ? AND learner_id = ?");
  st->bind(1, assignment_id).bind(2, learner_id);
  if (!st->step()) {
    return std::nullopt;
  }
  return submission_row(*st);
}

std::optional<SubmissionRow> AssignmentRepo::submission_by_id(const std::string& id) {
  auto st =
      conn_.prepare(std::string("SELECT ") + kSubmissionColumns + " FROM submissions WHERE id = ?");
  st->bind(1, id);
  if (!st->step()) {
    return std::nullopt;
  }
  return submission_row(*st);
}

std::vector<std::pair<SubmissionRow, std::string>> AssignmentRepo::submissions_of(
    const std::string& assignment_id) {
  auto st = conn_.prepare(std::string("SELECT ") + kSubmissionColumns +
                          ", (SELECT display_name FROM users u WHERE u.id = learner_id) "
                          "FROM submissions WHERE assignment_id = ? "
                          "ORDER BY submitted_at DESC, rowid DESC");
  st->bind(1, assignment_id);
  std::vector<std::pair<SubmissionRow, std::string>> out;
  while (st->step()) {
    out.emplace_back(submission_row(*st), st->text(10));
  }
  return out;
}

std::vector<SubmissionRow> AssignmentRepo::submissions_of_learner(const std::string& learner_id) {
  auto st = conn_.prepare(std::string("SELECT ") + kSubmissionColumns +
                          " FROM submissions WHERE learner_id = ? "
                          "ORDER BY submitted_at DESC, rowid DESC");
  st->bind(1, learner_id);
  std::vector<SubmissionRow> out;
  while (st->step()) {
    out.push_back(submission_row(*st));
  }
  return out;
}

void AssignmentRepo::save_submission(const SubmissionRow& s) {
  conn_.run(
      "INSERT INTO submissions (id, assignment_id, learner_id, right_count, wrong_count, score, "
      "status, teacher_note, submitted_at, graded_at) VALUES (?,?,?,?,?,?,?,?,?,?) "
      "ON CONFLICT (assignment_id, learner_id) DO UPDATE SET right_count = excluded.right_count, "
      "wrong_count = excluded.wrong_count, score = excluded.score, status = excluded.status, "
      "teacher_note = excluded.teacher_note, submitted_at = excluded.submitted_at, "
      "graded_at = excluded.graded_at",
      s.id, s.assignment_id, s.learner_id, s.right_count, s.wrong_count, s.score, s.status,
      s.teacher_note, s.submitted_at, s.graded_at);
}

json submission_json(const SubmissionRow& s) {
  json score = nullptr;
  if (s.score) {
    // Whole scores are written as integers.
    const auto whole = static_cast<long long>(*s.score);
    score = static_cast<double>(whole) == *s.score ? json(whole) : json(*s.score);
  }
  return {{"id", s.id},
          {"assignment_id", s.assignment_id},
          {"score", score},
          {"status", s.status},
          {"right_count", s.right_count},
          {"wrong_count", s.wrong_count},
          {"teacher_note", s.teacher_note ? json(*s.teacher_note) : json(nullptr)},
          {"submitted_at", s.submitted_at}};
}

}  // namespace quillara::repo
