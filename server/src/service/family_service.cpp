#include "service/family_service.hpp"

#include <cmath>

#include "core/access.hpp"
#include "core/text.hpp"
#include "core/weekly_report.hpp"
#include "http/errors.hpp"
#include "repo/user_repo.hpp"

namespace quillara::service {

using nlohmann::json;

namespace {

// Whether `viewer` follows or teaches `learner`.
bool may_follow(db::Connection& conn, const std::string& viewer, const std::string& learner) {
  auto st = conn.prepare(
      "SELECT 1 FROM learner_links WHERE guardian_id = ?1 AND learner_id = ?2 "
      "UNION SELECT 1 FROM classes c JOIN class_members m ON m.class_id = c.id "
      "WHERE c.teacher_id = ?1 AND m.learner_id = ?2");
  st->bind_all(viewer, learner);
  return st->step();
}

int count(db::Connection& conn, const char* sql, const std::string& a, const std::string& b) {
  auto st = conn.prepare(sql);
  st->bind_all(a, b);
  return st->step() ? st->integer(0) : 0;
}

}  // namespace

json FamilyService::followed(const Principal& who, const char* kind) {
  auto conn = db_.acquire();
  auto st = conn->prepare(
      "SELECT u.id, u.display_name FROM learner_links l JOIN users u ON u.id = l.learner_id "
      "WHERE l.guardian_id = ? AND l.kind = ? ORDER BY u.display_name, u.id");
  st->bind_all(who.user_id, kind);
  json out = json::array();
  while (st->step()) {
    out.push_back({{"child_id", st->text(0)}, {"display_name", st->text(1)}});
  }
  return out;
}

json FamilyService::children(const Principal& who) { return followed(who, "parent"); }

json FamilyService::learners(const Principal& who) { return followed(who, "coach"); }

std::pair<json, bool> FamilyService::request_child(const Principal& who, const http::Body& body) {
  if (!has_role(who.memberships, Role::kParent)) {
    throw http::forbidden("Only parents link children.");
  }
  auto email = body.trimmed_text("child_email", 254);
  if (!email || email->empty()) {
    throw http::bad_request("Field 'child_email' is required.");
  }
  // Whatever the address is — a learner, another kind of account, nobody, the parent — the
  // answer is the same "pending" without a name or an id: the form tells nothing about other
  // accounts. Only a link the parent already has is named (they follow that child already).
  const json pending = {{"status", "pending"}};
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  const auto child = repo::UserRepo(*conn).by_email(normalise_email(*email));
  if (!child || child->id == who.user_id) {
    return {pending, true};
  }
  auto roles = conn->prepare("SELECT 1 FROM memberships WHERE user_id = ? AND role = 'learner'");
  roles->bind_all(child->id);
  if (!roles->step()) {
    return {pending, true};
  }
  auto linked = conn->prepare(
      "SELECT 1 FROM learner_links WHERE guardian_id = ? AND learner_id = ? AND kind = 'parent'");
  linked->bind_all(who.user_id, child->id);
  if (linked->step()) {
    return {
        json{{"status", "linked"}, {"child_id", child->id}, {"display_name", child->display_name}},
        false};
  }
  conn->run(
      "INSERT INTO link_requests (guardian_id, learner_id, created_at) VALUES (?, ?, ?) "
      "ON CONFLICT DO NOTHING",
      who.user_id, child->id, to_iso(clock_.now()));
  tx.commit();
  return {pending, true};
}

json FamilyService::link_requests(const Principal& who) {
  auto conn = db_.acquire();
  auto st = conn->prepare(
      "SELECT u.id, u.display_name, r.created_at FROM link_requests r "
      "JOIN users u ON u.id = r.guardian_id WHERE r.learner_id = ? ORDER BY r.created_at");
  st->bind_all(who.user_id);
  json out = json::array();
  while (st->step()) {
    out.push_back(
        {{"guardian_id", st->text(0)}, {"display_name", st->text(1)}, {"created_at", st->text(2)}});
  }
  return out;
}

void FamilyService::accept_request(const Principal& who, const std::string& guardian_id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  conn->run("DELETE FROM link_requests WHERE guardian_id = ? AND learner_id = ?", guardian_id,
            who.user_id);
  if (conn->changes() == 0) {
    throw http::not_found("No such request.");
  }
  conn->run(
      "INSERT INTO learner_links (guardian_id, learner_id, kind) VALUES (?, ?, 'parent') "
      "ON CONFLICT DO NOTHING",
      guardian_id, who.user_id);
  tx.commit();
}

void FamilyService::decline_request(const Principal& who, const std::string& guardian_id) {
  auto conn = db_.acquire();
  conn->run("DELETE FROM link_requests WHERE guardian_id = ? AND learner_id = ?", guardian_id,
            who.user_id);
  if (conn->changes() == 0) {
    throw http::not_found("No such request.");
  }
}

json FamilyService::weekly_report(const Principal& who, const std::string& learner_id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  if (!may_follow(*conn, who.user_id, learner_id)) {
    throw http::not_found("No such learner.");
  }
  const auto now = clock_.now();
  const auto from = now - std::chrono::days(7);
  const std::string from_iso = to_iso(from);
  const std::string now_iso = to_iso(now);

  std::vector<AnswerFact> answers;
  {
    auto st = conn->prepare(
        "SELECT topic, correct, at FROM answers WHERE user_id = ? AND at >= ? AND at <= ? "
        "ORDER BY at, id");
    st->bind_all(learner_id, from_iso, now_iso);
    while (st->step()) {
      answers.push_back({st->text(0), st->boolean(1), parse_iso(st->text(2)).value_or(now)});
    }
  }
  std::vector<std::string> days;
  {
    auto st = conn->prepare(
        "SELECT DISTINCT substr(at, 1, 10) AS day FROM answers WHERE user_id = ? AND at <= ? "
        "ORDER BY day DESC LIMIT 400");
    st->bind_all(learner_id, now_iso);
    while (st->step()) {
      days.push_back(st->text(0));
    }
  }
  const auto week = week_figures(answers);
  json topics = json::array();
  for (const auto& t : week.topics) {
    topics.push_back({{"topic", t.topic}, {"avg_score", t.avg_score}});
  }
  json report = {
      {"from", from_iso.substr(0, 10)},
      {"to", now_iso.substr(0, 10)},
      {"attempts", week.attempts},
      {"mastery_avg", week.has_mastery ? json(week.mastery_avg) : json(nullptr)},
      {"retention_open",
       count(*conn,
             "SELECT COUNT(*) FROM retention_items WHERE user_id = ? AND resolved = 0 "
             "AND next_review_at <= ?",
             learner_id, now_iso)},
      {"submissions_submitted",
       count(*conn,
             "SELECT COUNT(*) FROM submissions WHERE learner_id = ? AND status = 'submitted' "
             "AND submitted_at >= ?",
             learner_id, from_iso)},
      {"submissions_graded",
       count(*conn,
             "SELECT COUNT(*) FROM submissions WHERE learner_id = ? AND status = 'graded' "
             "AND graded_at >= ?",
             learner_id, from_iso)},
      // Lessons are not recorded by this server: attendance is null (nothing recorded), never a
      // made-up 0 of 0. The fields exist for schools that import lessons.
      {"attendance_present", nullptr},
      {"attendance_absent", nullptr},
      {"topics_improved", topics},
      {"active_minutes", week.active_minutes},
      {"active_days", week.active_days},
      {"streak_days", streak_days(days, now_iso.substr(0, 10))}};
  return report;
}

}  // namespace quillara::service
