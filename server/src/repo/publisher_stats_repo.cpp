#include "repo/publisher_stats_repo.hpp"

#include <tuple>

namespace quillara::repo {

namespace {

// The books counted: the workspace's, or the one asked for. ?1 = workspace, ?2 = book or ''.
constexpr const char* kScope =
    "WITH scope AS (SELECT id FROM books WHERE tenant_id = ?1 AND (?2 = '' OR id = ?2)) ";

std::string scoped(const char* sql) { return std::string(kScope) + sql; }

}  // namespace

bool PublisherStatsRepo::has_book(const std::string& tenant_id, const std::string& book_id) {
  return conn_
      .query_one<int>("SELECT 1 FROM books WHERE id = ? AND tenant_id = ?", book_id, tenant_id)
      .has_value();
}

records::StatsTotals PublisherStatsRepo::totals(const StatsScope& scope, const std::string& since,
                                                const std::string& now) {
  using Count = std::int64_t;
  records::StatsTotals t;
  t.learners = conn_.query_value<Count>(
      scoped("SELECT COUNT(*) FROM (SELECT user_id FROM enrollments WHERE book_id IN "
             "scope UNION SELECT user_id FROM answer_scope_learners WHERE scope = ?3)"),
      0, scope.tenant, scope.book, scope.key());
  // A learner answered in the window when their latest answer did.
  t.learners_30d = conn_.query_value<Count>(
      "SELECT COUNT(*) FROM answer_scope_learners WHERE scope = ? AND last_at >= ?", 0, scope.key(),
      since);
  std::tie(t.answers_30d, t.correct_30d) =
      conn_
          .query_one<std::tuple<Count, Count>>(
              "SELECT COALESCE(SUM(answers), 0), COALESCE(SUM(correct), 0) FROM "
              "answer_scope_days WHERE scope = ? AND day >= substr(?, 1, 10)",
              scope.key(), since)
          .value_or(std::tuple<Count, Count>{});
  t.enrollments =
      conn_.query_value<Count>(scoped("SELECT COUNT(*) FROM enrollments WHERE book_id IN scope"), 0,
                               scope.tenant, scope.book);
  // Seats come from the stored licences, counted as the licences page counts them: over the
  // licences in force now (stored active and not past their end), a licence's seats in use
  // being its school's enrolments in its book, and an organisation counting once.
  std::tie(t.seats_used, t.seats_total, t.schools) =
      conn_
          .query_one<std::tuple<Count, Count, Count>>(
              scoped("SELECT COALESCE(SUM((SELECT COUNT(*) FROM enrollments e WHERE e.book_id = "
                     "l.book_id AND e.tenant_id = l.school_tenant_id)), 0), "
                     "COALESCE(SUM(l.seats_total), 0), COUNT(DISTINCT l.school_tenant_id) "
                     "FROM seat_licenses l WHERE l.book_id IN scope AND l.status = 'active' "
                     "AND (l.valid_until = '' OR l.valid_until >= ?3)"),
              scope.tenant, scope.book, now)
          .value_or(std::tuple<Count, Count, Count>{});
  return t;
}

// The window starts at midnight UTC, so a day's answers are all in it or all out.
std::vector<records::DailyAnswers> PublisherStatsRepo::daily_answers(const StatsScope& scope,
                                                                     const std::string& since) {
  std::vector<records::DailyAnswers> out;
  for (auto& [day, answers, correct, learners] :
       conn_.query_all<std::tuple<std::string, std::int64_t, std::int64_t, std::int64_t>>(
           "SELECT day, answers, correct, learners FROM answer_scope_days WHERE scope = ? AND "
           "day >= substr(?, 1, 10) ORDER BY day",
           scope.key(), since)) {
    out.push_back({std::move(day), answers, correct, learners});
  }
  return out;
}

std::vector<records::WeakTopic> PublisherStatsRepo::weak_topics(const StatsScope& scope,
                                                                int limit) {
  // A learner's mastery of a topic is their share of right answers in it; the topic's figure
  // is the mean over its learners, so a few busy learners do not outweigh the rest.
  std::vector<records::WeakTopic> out;
  for (auto& [topic, book, score, learners] :
       conn_.query_all<std::tuple<std::string, std::string, double, std::int64_t>>(
           scoped("SELECT topic, book_id, AVG(CAST(correct AS REAL) / answers), COUNT(*) "
                  "FROM answer_topic_learners WHERE book_id IN scope GROUP BY book_id, "
                  "topic ORDER BY 3, 4 DESC, topic LIMIT ?3"),
           scope.tenant, scope.book, limit)) {
    out.push_back({std::move(topic), std::move(book), score, learners});
  }
  return out;
}

std::vector<records::HardQuestion> PublisherStatsRepo::hard_questions(const StatsScope& scope,
                                                                      int min_attempts, int limit) {
  return conn_.query_all<records::HardQuestion>(
      scoped("SELECT a.component_id, a.book_id, a.answers, a.correct, p.id, p.ord, ch.ord, "
             "co.payload_json, b.title_json FROM answer_questions a "
             "JOIN components co ON co.id = a.component_id JOIN pages p ON p.id = co.page_id "
             "JOIN chapters ch ON ch.id = p.chapter_id AND ch.book_id = a.book_id "
             "JOIN books b ON b.id = a.book_id WHERE a.book_id IN scope AND a.answers >= ?3 "
             "ORDER BY CAST(a.correct AS REAL) / a.answers, a.answers DESC, a.component_id "
             "LIMIT ?4"),
      scope.tenant, scope.book, min_attempts, limit);
}

std::vector<records::BookFigures> PublisherStatsRepo::books(const StatsScope& scope) {
  return conn_.query_all<records::BookFigures>(
      scoped("SELECT b.id, b.title_json, b.status, "
             // Enrolled learners, and those who answered without an enrolment (found by
             // lookups, several times cheaper here than a union of both lists).
             "(SELECT COUNT(*) FROM enrollments WHERE book_id = b.id) + (SELECT COUNT(*) FROM "
             "answer_scope_learners l WHERE l.scope = 'b:' || b.id AND NOT EXISTS (SELECT 1 "
             "FROM enrollments e WHERE e.user_id = l.user_id AND e.book_id = b.id)), "
             "COALESCE(a.n, 0), COALESCE(a.c, 0), "
             "(SELECT COUNT(*) FROM enrollments e WHERE e.book_id = b.id) "
             "FROM books b LEFT JOIN (SELECT book_id, SUM(answers) AS n, SUM(correct) AS c FROM "
             "answer_questions WHERE book_id IN scope GROUP BY book_id) a ON a.book_id = b.id "
             "WHERE b.id IN scope ORDER BY b.created_at, b.id"),
      scope.tenant, scope.book);
}

}  // namespace quillara::repo
