/*
 * Generates the demo publisher's recent past from the "publisher_history" spec: readers' daily
 * practice answers, then AI usage rows per agent. Each part draws from its own Sequence, seeded
 * from the spec or a default, so the output depends only on the spec, now and the question lists.
 * Answers first reads each question's topic, chapter, and first right and wrong choice from the
 * stored components through facts_of. Both parts walk the days from oldest to today and never
 * write a time at or after now.
 */
#include "db/seed/publisher_history.hpp"

#include <algorithm>

#include "core/content.hpp"
#include "core/grading.hpp"
#include "repo/ai_usage_repo.hpp"
#include "repo/book_repo.hpp"
#include "repo/study_repo.hpp"

namespace quillara::seed {

using nlohmann::json;
using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;

namespace {

// A linear congruential sequence: the same figures on every machine and every run.
class Sequence {
 public:
  explicit Sequence(std::uint32_t seed) : state_(seed) {}
  // n must be positive; the result lies in 0..n−1, taken from bits 16 and up of the new state.
  int below(int n) {
    state_ = state_ * 1103515245U + 12345U;
    return static_cast<int>((state_ >> 16) % static_cast<std::uint32_t>(n));
  }
  // Both ends are included: between(3, 12) yields 3 to 12.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }

 private:
  std::uint32_t state_;
};

struct QuestionFacts {
  std::string topic;
  int chapter = 1;
  long long right_choice = -1;  // -1: no right choice
  long long wrong_choice = -1;
};

std::map<std::string, QuestionFacts> facts_of(
    db::Connection& conn, const std::map<std::string, std::vector<std::string>>& questions) {
  repo::BookRepo books(conn);
  std::map<std::string, QuestionFacts> out;
  for (const auto& [book, ids] : questions) {
    for (const auto& id : ids) {
      const auto place = books.component(book, id);
      if (!place) {
        continue;
      }
      QuestionFacts f;
      f.topic = topic_of(place->chapter_id, place->chapter_title);
      // Ids read "<book>-c<chapter>-p<page>-k<n>".
      f.chapter = std::stoi(id.substr(book.size() + 2));
      for (std::size_t i = 0; i < choice_count(place->payload); ++i) {
        const bool right = is_correct_choice(place->payload, static_cast<long long>(i));
        // Only the first right and the first wrong choice index are kept.
        auto& slot = right ? f.right_choice : f.wrong_choice;
        if (slot < 0) {
          slot = static_cast<long long>(i);
        }
      }
      // A question with no wrong choice is dropped, while one with no right choice stays and can
      // only be answered wrong.
      if (f.wrong_choice >= 0) {
        out[id] = f;
      }
    }
  }
  return out;
}

void answers(db::Connection& conn, const json& spec, TimePoint now,
             const std::map<std::string, std::vector<std::string>>& questions) {
  const auto facts = facts_of(conn, questions);
  const auto learners = spec.at("learners").get<std::vector<std::string>>();
  const auto books = spec.at("books").get<std::vector<std::string>>();
  const int span = spec.at("days");
  // The start of now's UTC day; day d is counted back from it.
  const auto today = std::chrono::floor<days>(now);
  repo::StudyRepo study(conn);
  Sequence seq(spec.value("seed", 6060U));
  for (int d = span - 1; d >= 0; --d) {
    const auto day = today - days(d);
    const auto weekday = std::chrono::weekday(std::chrono::sys_days(day));
    const bool weekend = weekday == std::chrono::Saturday || weekday == std::chrono::Sunday;
    for (std::size_t i = 0; i < learners.size(); ++i) {
      // A reader practises on about 60% of weekdays and 25% of weekend days. Every draw shifts all
      // later ones, so any added or reordered draw changes the whole history.
      if (seq.below(100) >= (weekend ? 25 : 60)) {
        continue;
      }
      // Each reader keeps to one book, every third one to both.
      const std::string& book =
          books[(i % 3 == 0) ? static_cast<std::size_t>(seq.below(2)) % books.size()
                             : i % books.size()];
      const auto it = questions.find(book);
      if (it == questions.end() || it->second.empty()) {
        continue;
      }
      // Readers differ, and all of them get a little better over the weeks.
      const double skill = std::min(0.92, 0.42 + 0.04 * static_cast<double>(i)) +
                           0.08 * static_cast<double>(span - d) / span;
      const int count = seq.between(3, 12);
      // Sessions start between 15:00 and 18:59 UTC, and each answer comes 1–4 minutes after the
      // one before.
      auto at = day + hours(15) + minutes(seq.below(240));
      for (int k = 0; k < count; ++k) {
        const auto& id =
            it->second[static_cast<std::size_t>(seq.below(static_cast<int>(it->second.size())))];
        const auto f = facts.find(id);
        if (f == facts.end()) {
          continue;
        }
        // The second chapter of each book is the hard one.
        const double chance = f->second.chapter == 2 ? skill * 0.65 : skill;
        const bool correct =
            f->second.right_choice >= 0 && seq.below(1000) < static_cast<int>(chance * 1000);
        at += minutes(seq.between(1, 4));
        // A session still running at now is cut short, so today's answers stay in the past.
        if (at >= now) {
          break;
        }
        study.insert_answer({learners[i], book, id, correct,
                             correct ? f->second.right_choice : f->second.wrong_choice,
                             f->second.topic, to_iso(at)});
      }
    }
  }
}

// Per day and agent, a day_chance percent draw decides whether the agent is used at all.
// calls_per_day, input_tokens and output_tokens are [low, high] pairs. Calls start between 09:00
// and 16:59 UTC and follow each other 0–6 minutes apart, with four characters counted per token.
void ai_calls(db::Connection& conn, const json& spec, TimePoint now) {
  const json& ai = spec.at("ai");
  const std::string tenant = ai.at("tenant");
  const int span = spec.at("days");
  const auto today = std::chrono::floor<days>(now);
  repo::AiUsageRepo usage(conn);
  Sequence seq(ai.value("seed", 4242U));
  for (int d = span - 1; d >= 0; --d) {
    const auto day = today - days(d);
    for (const auto& agent : ai.at("agents")) {
      const auto users = agent.at("users").get<std::vector<std::string>>();
      const auto per_day = agent.at("calls_per_day").get<std::vector<int>>();
      const auto in = agent.at("input_tokens").get<std::vector<int>>();
      const auto out = agent.at("output_tokens").get<std::vector<int>>();
      // Some features are used in bursts on a few days only.
      if (seq.below(100) >= agent.value("day_chance", 100)) {
        continue;
      }
      const int calls = seq.between(per_day[0], per_day[1]);
      auto at = day + hours(9) + minutes(seq.below(480));
      for (int k = 0; k < calls; ++k) {
        at += minutes(seq.between(0, 6));
        if (at >= now) {
          break;
        }
        repo::AiUsageRow row;
        row.user_id = users[static_cast<std::size_t>(seq.below(static_cast<int>(users.size())))];
        row.tenant_id = tenant;
        row.agent = agent.at("agent");
        row.source = "model";
        row.model = agent.at("model");
        row.input_tokens = seq.between(in[0], in[1]);
        row.output_tokens = seq.between(out[0], out[1]);
        row.chars_in = *row.input_tokens * 4;
        row.chars_out = *row.output_tokens * 4;
        row.ok = true;
        row.at = to_iso(at);
        usage.insert(row);
      }
    }
  }
}

}  // namespace

void seed_publisher_history(db::Connection& conn, const json& spec, TimePoint now,
                            const std::map<std::string, std::vector<std::string>>& questions) {
  // The two parts use separate sequences, so changing one spec part leaves the other's figures
  // unchanged.
  answers(conn, spec, now, questions);
  ai_calls(conn, spec, now);
}

}  // namespace quillara::seed
