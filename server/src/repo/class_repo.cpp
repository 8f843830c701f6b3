#include "repo/class_repo.hpp"

namespace quillara::repo {

namespace {

constexpr const char* kClassColumns =
    "c.id, c.tenant_id, c.teacher_id, c.name, c.grade, c.created_at, "
    "(SELECT COUNT(*) FROM class_members m WHERE m.class_id = c.id)";

ClassRow class_row(const db::Statement& st) {
  return {st.text(0),          st.text(1), st.text(2),   st.text(3),
          st.optional_text(4), st.text(5), st.integer(6)};
}

std::vector<PersonRef> people(db::Statement& st) {
  std::vector<PersonRef> out;
  while (st.step()) {
    out.push_back({st.text(0), st.text(1)});
  }
  return out;
}

}  // namespace

std::vector<ClassRow> ClassRepo::in_school(const std::string& tenant_id,
                                           const std::optional<std::string>& teacher_id) {
  auto st = conn_.prepare(std::string("SELECT ") + kClassColumns +
                          " FROM classes c WHERE c.tenant_id = ?1 "
                          "AND (?2 IS NULL OR c.teacher_id = ?2) ORDER BY c.name, c.id");
  st->bind(1, tenant_id).bind(2, teacher_id);
  std::vector<ClassRow> out;
  while (st->step()) {
    out.push_back(class_row(*st));
  }
  return out;
}

std::optional<ClassRow> ClassRepo::by_id(const std::string& id) {
  auto st =
      conn_.prepare(std::string("SELECT ") + kClassColumns + " FROM classes c WHERE c.id = ?");
  st->bind(1, id);
  if (!st->step()) {
    return std::nullopt;
  }
  return class_row(*st);
}

void ClassRepo::insert(const ClassRow& c) {
  conn_.run(
      "INSERT INTO classes (id, tenant_id, teacher_id, name, grade, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      c.id, c.tenant_id, c.teacher_id, c.name, c.grade, c.created_at);
}

void ClassRepo::remove(const std::string& id) { conn_.run("DELETE FROM classes WHERE id = ?", id); }

void ClassRepo::add_member(const std::string& class_id, const std::string& learner_id) {
  conn_.run("INSERT OR IGNORE INTO class_members (class_id, learner_id) VALUES (?, ?)", class_id,
            learner_id);
}

void ClassRepo::remove_member(const std::string& class_id, const std::string& learner_id) {
  conn_.run("DELETE FROM class_members WHERE class_id = ? AND learner_id = ?", class_id,
            learner_id);
}

std::vector<PersonRef> ClassRepo::members(const std::string& class_id) {
  auto st = conn_.prepare(
      "SELECT u.id, u.display_name FROM class_members m JOIN users u ON u.id = m.learner_id "
      "WHERE m.class_id = ? ORDER BY u.display_name, u.id");
  st->bind(1, class_id);
  return people(*st);
}

std::vector<PersonRef> ClassRepo::school_learners(const std::string& tenant_id) {
  auto st = conn_.prepare(
      "SELECT u.id, u.display_name FROM memberships ms JOIN users u ON u.id = ms.user_id "
      "WHERE ms.tenant_id = ? AND ms.role = 'learner' ORDER BY u.display_name, u.id");
  st->bind(1, tenant_id);
  return people(*st);
}

bool ClassRepo::is_school_learner(const std::string& tenant_id, const std::string& user_id) {
  auto st = conn_.prepare(
      "SELECT 1 FROM memberships WHERE tenant_id = ? AND user_id = ? AND role = 'learner'");
  st->bind(1, tenant_id).bind(2, user_id);
  return st->step();
}

std::vector<TopicTally> ClassRepo::tallies(const std::string& class_id) {
  // Read from the answers_user_topic index alone.
  auto st = conn_.prepare(
      "SELECT a.user_id, a.book_id, a.topic, COUNT(*), SUM(a.correct), MAX(a.at) "
      "FROM class_members m JOIN answers a ON a.user_id = m.learner_id "
      "WHERE m.class_id = ? GROUP BY a.user_id, a.book_id, a.topic");
  st->bind(1, class_id);
  std::vector<TopicTally> out;
  while (st->step()) {
    out.push_back({st->text(0), st->text(1), st->text(2), st->int64(3), st->int64(4), st->text(5)});
  }
  return out;
}

std::map<std::string, int> ClassRepo::open_reviews(const std::string& class_id,
                                                   const std::string& now) {
  auto st = conn_.prepare(
      "SELECT r.user_id, COUNT(*) FROM class_members m JOIN retention_items r "
      "ON r.user_id = m.learner_id AND r.resolved = 0 AND r.next_review_at <= ? "
      "WHERE m.class_id = ? GROUP BY r.user_id");
  st->bind(1, now).bind(2, class_id);
  std::map<std::string, int> out;
  while (st->step()) {
    out[st->text(0)] = st->integer(1);
  }
  return out;
}

int ClassRepo::pending_submissions(const std::string& class_id) {
  auto st = conn_.prepare(
      "SELECT COUNT(*) FROM assignments a JOIN submissions s ON s.assignment_id = a.id "
      "WHERE a.class_id = ? AND s.status = 'submitted'");
  st->bind(1, class_id);
  st->step();
  return st->integer(0);
}

}  // namespace quillara::repo
