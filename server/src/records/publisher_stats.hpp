#pragma once
// The publisher's figures: how learners get on with its books, and what its AI work cost.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace quillara::records {

struct StatsTotals {
  std::int64_t learners = 0;
  std::int64_t learners_30d = 0;
  std::int64_t answers_30d = 0;
  std::int64_t correct_30d = 0;
  std::int64_t enrollments = 0;
  std::int64_t seats_used = 0;
  std::int64_t seats_total = 0;
  std::int64_t schools = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(StatsTotals, learners, learners_30d, answers_30d, correct_30d,
                                   enrollments, seats_used, seats_total, schools)

struct DailyAnswers {
  std::string day;
  std::int64_t answers = 0;
  std::int64_t correct = 0;
  std::int64_t learners = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(DailyAnswers, day, answers, correct, learners)

struct WeakTopic {
  std::string topic;
  std::string book_id;
  double avg_score = 0;
  std::int64_t learner_count = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(WeakTopic, topic, book_id, avg_score, learner_count)

struct HardQuestion {
  std::string component_id;
  std::string book_id;
  std::int64_t attempts = 0;
  std::int64_t correct = 0;
  std::string page_id;
  std::int64_t page_order = 0;
  std::int64_t chapter_order = 0;
  nlohmann::json stem = "";  // the question's multilingual stem
  nlohmann::json book_title;

  static HardQuestion from_row(const db::Statement& st);
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(HardQuestion, component_id, book_id, attempts, correct, page_id,
                                   page_order, chapter_order, stem, book_title)

struct BookFigures {
  std::string book_id;
  nlohmann::json title;
  std::string status;
  std::int64_t learners = 0;
  std::int64_t answers = 0;
  std::int64_t correct = 0;
  std::int64_t enrollments = 0;

  static BookFigures from_row(const db::Statement& st);
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(BookFigures, book_id, title, status, learners, answers, correct,
                                   enrollments)

struct Analytics {
  StatsTotals totals;
  std::vector<DailyAnswers> daily;
  std::vector<WeakTopic> weak_topics;
  std::vector<HardQuestion> hard_questions;
  std::vector<BookFigures> books;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Analytics, totals, daily, weak_topics, hard_questions, books)

// Stored AI calls summed by day, agent and model; tokens as counted by the service, else
// estimated from the characters.
struct AiUsageGroup {
  std::string day;
  std::string agent;
  std::string model;
  std::int64_t calls = 0;
  std::int64_t input_tokens = 0;
  std::int64_t output_tokens = 0;
};

// One stored call, with the name of the person who made it (empty when the account is gone).
struct AiCall {
  std::string at;
  std::string agent;
  std::string model;
  std::string user_name;
  std::int64_t input_tokens = 0;
  std::int64_t output_tokens = 0;
  std::int64_t cost_cents = 0;  // priced by the service
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(AiCall, at, agent, model, user_name, input_tokens, output_tokens,
                                   cost_cents)

// Calls, tokens and cost of a stretch of time or of one model.
struct AiTotals {
  std::int64_t calls = 0;
  std::int64_t input_tokens = 0;
  std::int64_t output_tokens = 0;
  std::int64_t cost_cents = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(AiTotals, calls, input_tokens, output_tokens, cost_cents)

struct AiDay {
  std::string day;
  std::int64_t calls = 0;
  std::int64_t cost_cents = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(AiDay, day, calls, cost_cents)

struct AiAgent {
  std::string agent;
  std::int64_t calls = 0;
  std::int64_t cost_cents = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(AiAgent, agent, calls, cost_cents)

struct AiModel {
  std::string model;
  std::int64_t calls = 0;
  std::int64_t input_tokens = 0;
  std::int64_t output_tokens = 0;
  std::int64_t cost_cents = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(AiModel, model, calls, input_tokens, output_tokens, cost_cents)

struct AiUsage {
  std::int64_t calls_24h = 0;
  AiTotals last_30d;
  std::vector<AiDay> daily;
  std::vector<AiAgent> by_agent;  // busiest first
  std::vector<AiModel> by_model;  // busiest first
  std::vector<AiCall> recent;     // newest first
};
void to_json(nlohmann::json& out, const AiUsage& u);

}  // namespace quillara::records
