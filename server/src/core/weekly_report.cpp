/*
 * Turns a learner's answers, in time order, into per-topic scores, their mean, practice minutes
 * and active days, and separately counts a streak of consecutive practice days. Dates come from
 * to_iso and add_days in calendar_rules.
 */
#include "core/weekly_report.hpp"

#include <map>

#include "core/calendar_rules.hpp"

namespace quillara {

WeekFigures week_figures(const std::vector<AnswerFact>& answers) {
  WeekFigures out;
  std::map<std::string, std::pair<int, int>> tally;  // topic → (right, all)
  std::vector<std::string> order;
  std::vector<std::string> days;
  std::chrono::milliseconds practice{0};
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const auto& a = answers[i];
    // try_emplace inserts (0, 0) only for a topic not yet seen. `order` keeps the order of first
    // practice, because the map itself sorts by name.
    auto [it, fresh] = tally.try_emplace(a.topic, 0, 0);
    if (fresh) {
      order.push_back(a.topic);
    }
    it->second.first += a.correct ? 1 : 0;
    it->second.second += 1;
    // The first answer gets a gap of kSittingGap, so it counts as one minute, as does any gap of
    // 10 minutes or more. Answers at 0, 3 and 30 minutes give 1 + 3 + 1 = 5 minutes.
    const auto gap = i == 0 ? kSittingGap : a.at - answers[i - 1].at;
    practice += gap < kSittingGap ? std::chrono::duration_cast<std::chrono::milliseconds>(gap)
                                  : std::chrono::minutes(1);
    // The first ten characters of the ISO text are the date. Comparing with the last date only
    // counts distinct days because the answers are in time order.
    const auto day = to_iso(a.at).substr(0, 10);
    if (days.empty() || days.back() != day) {
      days.push_back(day);
    }
  }
  double sum = 0;
  for (const auto& topic : order) {
    const auto [right, all] = tally[topic];
    // Every topic in `order` has at least one answer, so `all` is never zero.
    const double score = static_cast<double>(right) / all;
    out.topics.push_back({topic, score});
    sum += score;
  }
  if (!order.empty()) {
    out.has_mastery = true;
    out.mastery_avg = sum / static_cast<double>(order.size());
  }
  // Rounds to the nearest minute: 90 s gives (90 + 30) / 60 = 2, and 89 s gives 1.
  out.active_minutes = static_cast<int>(
      (std::chrono::duration_cast<std::chrono::seconds>(practice).count() + 30) / 60);
  out.active_days = static_cast<int>(days.size());
  return out;
}

int streak_days(const std::vector<std::string>& days, const std::string& today) {
  if (days.empty()) {
    return 0;
  }
  // Starts at today when the newest day is today, otherwise at yesterday. Days of today, yesterday
  // and three days ago give 2; a newest day two days back gives 0.
  std::string expected = days.front() == today ? today : add_days(today, -1);
  int streak = 0;
  for (const auto& day : days) {
    if (day != expected) {
      break;
    }
    ++streak;
    expected = add_days(expected, -1);
  }
  return streak;
}

}  // namespace quillara
