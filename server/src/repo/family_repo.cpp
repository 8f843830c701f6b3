/*
 * Answers the family and coaching questions from learner_links, link_requests, answers,
 * retention_items and submissions, with one statement per method on the shared connection. Links
 * are matched on guardian, learner and kind, so one pair can be linked once as parent and once as
 * coach. Repeated requests and parent links are absorbed by ON CONFLICT DO NOTHING, and
 * remove_request reads the connection's change count to tell whether a row went. The report
 * queries compare `at` and the bounds as stored text, and practice_days takes the first ten
 * characters of `at` as the day, so bounds must be written in the stored timestamps' form.
 */
#include "repo/family_repo.hpp"

namespace quillara::repo {

std::vector<records::FollowedLearner> FamilyRepo::followed(const std::string& guardian_id,
                                                           const std::string& kind) {
  // Ordering by display_name and then id keeps learners with equal names in a fixed order between
  // calls.
  return conn_.query_all<records::FollowedLearner>(
      "SELECT u.id, u.display_name FROM learner_links l JOIN users u ON u.id = l.learner_id "
      "WHERE l.guardian_id = ? AND l.kind = ? ORDER BY u.display_name, u.id",
      guardian_id, kind);
}

bool FamilyRepo::is_linked(const std::string& guardian_id, const std::string& learner_id,
                           const std::string& kind) {
  // The selected value is never used; whether any row exists is the whole answer.
  return conn_
      .query_one<int>(
          "SELECT 1 FROM learner_links WHERE guardian_id = ? AND learner_id = ? AND kind = ?",
          guardian_id, learner_id, kind)
      .has_value();
}

void FamilyRepo::link_parent(const std::string& guardian_id, const std::string& learner_id) {
  conn_.run(
      "INSERT INTO learner_links (guardian_id, learner_id, kind) VALUES (?, ?, 'parent') "
      "ON CONFLICT DO NOTHING",
      guardian_id, learner_id);
}

bool FamilyRepo::may_follow(const std::string& viewer_id, const std::string& learner_id) {
  // The numbered ?1 and ?2 are reused in both arms of the UNION, so each argument is passed once.
  // A link of any kind counts here, unlike is_linked, which checks one kind.
  return conn_
      .query_one<int>(
          "SELECT 1 FROM learner_links WHERE guardian_id = ?1 AND learner_id = ?2 "
          "UNION SELECT 1 FROM classes c JOIN class_members m ON m.class_id = c.id "
          "WHERE c.teacher_id = ?1 AND m.learner_id = ?2",
          viewer_id, learner_id)
      .has_value();
}

bool FamilyRepo::is_learner(const std::string& user_id) {
  // A learner role in any workspace is enough.
  return conn_
      .query_one<int>("SELECT 1 FROM memberships WHERE user_id = ? AND role = 'learner'", user_id)
      .has_value();
}

void FamilyRepo::add_request(const std::string& guardian_id, const std::string& learner_id,
                             const std::string& now) {
  conn_.run(
      "INSERT INTO link_requests (guardian_id, learner_id, created_at) VALUES (?, ?, ?) "
      "ON CONFLICT DO NOTHING",
      guardian_id, learner_id, now);
}

std::vector<records::LinkRequest> FamilyRepo::requests(const std::string& learner_id) {
  return conn_.query_all<records::LinkRequest>(
      "SELECT u.id, u.display_name, r.created_at FROM link_requests r "
      "JOIN users u ON u.id = r.guardian_id WHERE r.learner_id = ? ORDER BY r.created_at",
      learner_id);
}

bool FamilyRepo::remove_request(const std::string& guardian_id, const std::string& learner_id) {
  conn_.run("DELETE FROM link_requests WHERE guardian_id = ? AND learner_id = ?", guardian_id,
            learner_id);
  // changes() reflects the DELETE just run, so it has to be read before any other statement on
  // this connection.
  return conn_.changes() > 0;
}

std::vector<records::AnswerRow> FamilyRepo::answers(const std::string& learner_id,
                                                    const std::string& from,
                                                    const std::string& to) {
  return conn_.query_all<records::AnswerRow>(
      "SELECT topic, correct, at FROM answers WHERE user_id = ? AND at >= ? AND at <= ? "
      "ORDER BY at, id",
      learner_id, from, to);
}

std::vector<std::string> FamilyRepo::practice_days(const std::string& learner_id,
                                                   const std::string& to) {
  // DESC together with LIMIT 400 keeps the newest 400 days and drops the older ones.
  return conn_.query_all<std::string>(
      "SELECT DISTINCT substr(at, 1, 10) AS day FROM answers WHERE user_id = ? AND at <= ? "
      "ORDER BY day DESC LIMIT 400",
      learner_id, to);
}

int FamilyRepo::open_reviews(const std::string& learner_id, const std::string& now) {
  // The 0 is the value query_value falls back on.
  return conn_.query_value<int>(
      "SELECT COUNT(*) FROM retention_items WHERE user_id = ? AND resolved = 0 "
      "AND next_review_at <= ?",
      0, learner_id, now);
}

records::Homework FamilyRepo::homework_since(const std::string& learner_id,
                                             const std::string& from) {
  // A CASE without ELSE gives NULL, and COUNT skips NULLs, so each column counts only matching
  // rows. The first column counts distinct assignments with any submission since ?2, the second
  // counts attempts still 'submitted', and the third counts distinct graded assignments. Worked
  // example: two submissions of one assignment since `from`, both still submitted, give 1, 2, 0.
  // value_or returns a default Homework when there is no row.
  return conn_
      .query_one<records::Homework>(
          "SELECT COUNT(DISTINCT CASE WHEN submitted_at >= ?2 THEN assignment_id END), "
          "COUNT(CASE WHEN status = 'submitted' AND submitted_at >= ?2 THEN 1 END), "
          "COUNT(DISTINCT CASE WHEN status = 'graded' AND graded_at >= ?2 THEN assignment_id END) "
          "FROM submissions WHERE learner_id = ?1",
          learner_id, from)
      .value_or(records::Homework{});
}

}  // namespace quillara::repo
