#pragma once
// The figures of a learner's week, computed from their stored answers.
#include <string>
#include <vector>

#include "core/clock.hpp"

namespace quillara {

struct AnswerFact {
  std::string topic;
  bool correct = false;
  TimePoint at;
};

struct TopicScore {
  std::string topic;
  double avg_score = 0;  // share of right answers, 0–1
};

// How many questions were answered is `question_figures` (core/study_figures.hpp).
struct WeekFigures {
  bool has_mastery = false;
  double mastery_avg = 0;          // mean of the topics' scores
  std::vector<TopicScore> topics;  // in order of first practice
  int active_minutes = 0;
  int active_days = 0;
};

// Answers less than this apart belong to one sitting; the time between them counts as practice.
inline constexpr auto kSittingGap = std::chrono::minutes(10);

// `answers` in time order. A sitting counts one minute for its first answer plus the gaps
// between its answers, so a lone answer is one minute of practice.
WeekFigures week_figures(const std::vector<AnswerFact>& answers);

// Days in a row with practice, ending today or (when today has none yet) yesterday. `days` are
// distinct "YYYY-MM-DD" dates, newest first; `today` likewise.
int streak_days(const std::vector<std::string>& days, const std::string& today);

}  // namespace quillara
