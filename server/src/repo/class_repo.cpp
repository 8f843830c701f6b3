/*
 * Reads and writes a school's classes and their learner memberships, and computes the raw
 * per-learner figures teachers see. Every class read uses `kClassColumns`, which adds a member
 * count through a subquery. `people` turns (id, name) rows into PersonRef. The tallies, open
 * reviews and pending hand-ins are all computed in SQL by joining `class_members` to the learners'
 * rows.
 */
#include "repo/class_repo.hpp"

#include <tuple>

namespace quillara::repo {

namespace {

constexpr const char* kClassColumns =
    "c.id, c.tenant_id, c.teacher_id, c.name, c.grade, c.created_at, "
    "(SELECT COUNT(*) FROM class_members m WHERE m.class_id = c.id)";

// Moves the strings out of `rows`, which is why it takes an rvalue.
std::vector<PersonRef> people(std::vector<std::tuple<std::string, std::string>>&& rows) {
  std::vector<PersonRef> out;
  out.reserve(rows.size());
  for (auto& [id, name] : rows) {
    out.push_back({std::move(id), std::move(name)});
  }
  return out;
}

}  // namespace

// A nullopt `teacher_id` binds as NULL, which makes `?2 IS NULL` true and switches the teacher
// filter off.
std::vector<ClassRow> ClassRepo::in_school(const std::string& tenant_id,
                                           const std::optional<std::string>& teacher_id) {
  return conn_.query_all<ClassRow>(
      std::string("SELECT ") + kClassColumns +
          " FROM classes c WHERE c.tenant_id = ?1 "
          "AND (?2 IS NULL OR c.teacher_id = ?2) ORDER BY c.name, c.id",
      tenant_id, teacher_id);
}

std::optional<ClassRow> ClassRepo::by_id(const std::string& id) {
  return conn_.query_one<ClassRow>(
      std::string("SELECT ") + kClassColumns + " FROM classes c WHERE c.id = ?", id);
}

void ClassRepo::insert(const ClassRow& c) {
  conn_.run(
      "INSERT INTO classes (id, tenant_id, teacher_id, name, grade, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      c.id, c.tenant_id, c.teacher_id, c.name, c.grade, c.created_at);
}

void ClassRepo::remove(const std::string& id) { conn_.run("DELETE FROM classes WHERE id = ?", id); }

// OR IGNORE turns a repeated (class, learner) pair that the table rejects into a no-op.
void ClassRepo::add_member(const std::string& class_id, const std::string& learner_id) {
  conn_.run("INSERT OR IGNORE INTO class_members (class_id, learner_id) VALUES (?, ?)", class_id,
            learner_id);
}

void ClassRepo::remove_member(const std::string& class_id, const std::string& learner_id) {
  conn_.run("DELETE FROM class_members WHERE class_id = ? AND learner_id = ?", class_id,
            learner_id);
}

std::vector<PersonRef> ClassRepo::members(const std::string& class_id) {
  return people(conn_.query_all<std::tuple<std::string, std::string>>(
      "SELECT u.id, u.display_name FROM class_members m JOIN users u ON u.id = m.learner_id "
      "WHERE m.class_id = ? ORDER BY u.display_name, u.id",
      class_id));
}

// Counts only learners by membership role in the school; teachers and other roles are left out.
std::vector<PersonRef> ClassRepo::school_learners(const std::string& tenant_id) {
  return people(conn_.query_all<std::tuple<std::string, std::string>>(
      "SELECT u.id, u.display_name FROM memberships ms JOIN users u ON u.id = ms.user_id "
      "WHERE ms.tenant_id = ? AND ms.role = 'learner' ORDER BY u.display_name, u.id",
      tenant_id));
}

bool ClassRepo::is_school_learner(const std::string& tenant_id, const std::string& user_id) {
  return conn_
      .query_one<int>(
          "SELECT 1 FROM memberships WHERE tenant_id = ? AND user_id = ? AND role = 'learner'",
          tenant_id, user_id)
      .has_value();
}

// Learners of the class who have no answers produce no rows at all. `SUM(a.correct)` gives the
// number of right answers when `correct` holds 0 or 1. For example, three answers on one topic of
// one book, two of them right, give attempts 3, correct 2, and the latest `at` as `last_at`.
std::vector<TopicTally> ClassRepo::tallies(const std::string& class_id) {
  // Read from the answers_user_topic index alone.
  using Row = std::tuple<std::string, std::string, std::string, long long, long long, std::string>;
  std::vector<TopicTally> out;
  for (auto& [learner, book, topic, attempts, correct, last_at] : conn_.query_all<Row>(
           "SELECT a.user_id, a.book_id, a.topic, COUNT(*), SUM(a.correct), MAX(a.at) "
           "FROM class_members m JOIN answers a ON a.user_id = m.learner_id "
           "WHERE m.class_id = ? GROUP BY a.user_id, a.book_id, a.topic",
           class_id)) {
    out.push_back({std::move(learner), std::move(book), std::move(topic), attempts, correct,
                   std::move(last_at)});
  }
  return out;
}

// The bound arguments follow the order of the placeholders: `now` comes first in the JOIN
// condition, then `class_id`. Only unresolved items whose next review is at or before `now` are
// counted. A learner with no such items is absent from the map rather than mapped to 0.
std::map<std::string, int> ClassRepo::open_reviews(const std::string& class_id,
                                                   const std::string& now) {
  std::map<std::string, int> out;
  for (const auto& [learner, count] : conn_.query_all<std::tuple<std::string, int>>(
           "SELECT r.user_id, COUNT(*) FROM class_members m JOIN retention_items r "
           "ON r.user_id = m.learner_id AND r.resolved = 0 AND r.next_review_at <= ? "
           "WHERE m.class_id = ? GROUP BY r.user_id",
           now, class_id)) {
    out[learner] = count;
  }
  return out;
}

// Counts every submission row in the 'submitted' status across the class's assignments.
int ClassRepo::pending_submissions(const std::string& class_id) {
  return conn_.query_value<int>(
      "SELECT COUNT(*) FROM assignments a JOIN submissions s ON s.assignment_id = a.id "
      "WHERE a.class_id = ? AND s.status = 'submitted'",
      0, class_id);
}

}  // namespace quillara::repo
