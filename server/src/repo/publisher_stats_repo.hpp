#pragma once
// The publisher's learning figures, read from the running totals of the answers (the
// answer_scope_* and answer_* tables) and from enrolments and seat licences.
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/publisher_stats.hpp"

namespace quillara::repo {

// The books counted: every book of a workspace, or one of them. Its key names the running
// totals kept for it.
struct StatsScope {
  std::string tenant;
  std::string book;  // empty: every book of the workspace
  std::string key() const { return book.empty() ? "t:" + tenant : "b:" + book; }
};

class PublisherStatsRepo {
 public:
  explicit PublisherStatsRepo(db::Connection& conn) : conn_(conn) {}

  bool has_book(const std::string& tenant_id, const std::string& book_id);
  // Learners, enrolments and answers since `since`; seats of the licences in force at `now`.
  records::StatsTotals totals(const StatsScope& scope, const std::string& since,
                              const std::string& now);
  // Answers per day from the day of `since` on.
  std::vector<records::DailyAnswers> daily_answers(const StatsScope& scope,
                                                   const std::string& since);
  // The `limit` topics learners master least.
  std::vector<records::WeakTopic> weak_topics(const StatsScope& scope, int limit);
  // The `limit` questions answered right least often, of those answered `min_attempts` times.
  std::vector<records::HardQuestion> hard_questions(const StatsScope& scope, int min_attempts,
                                                    int limit);
  std::vector<records::BookFigures> books(const StatsScope& scope);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
