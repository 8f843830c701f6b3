/*
 * Turns a learner's answers into XP, level and streak. local_day gives the learner's calendar day.
 * award moves a GameState by one answer on such a day, using day_diff against the last active day,
 * and award_perfect_unit adds a chapter bonus through award. replay_game rebuilds a state from
 * stored history by feeding answers and perfect units through those same two functions, merged by
 * instant.
 */
#include "core/game_state.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>

#include "core/grading.hpp"
#include "core/shared_rules.hpp"

namespace quillara {

namespace {

// Accepts only exactly ten characters of year-month-day. The trailing %c must match nothing, so
// sscanf has to report three fields, and ymd.ok() rejects impossible dates such as month 2 with
// day 30.
std::optional<std::chrono::sys_days> parse_day(const std::string& text) {
  int y = 0;
  unsigned m = 0;
  unsigned d = 0;
  char tail = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3) {
    return std::nullopt;
  }
  const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(m),
                                        std::chrono::day(d)};
  if (!ymd.ok()) {
    return std::nullopt;
  }
  return std::chrono::sys_days(ymd);
}

}  // namespace

// Example: 250 XP gives 250 / 100 + 1 = level 3; the max keeps negative XP at level 1.
int level_for(long long xp) { return static_cast<int>(std::max(1LL, xp / kXpPerLevel + 1)); }

std::string local_day(TimePoint at, int utc_offset_minutes) {
  // An offset of 900 is clamped to 840 before shifting; 23:30 UTC with an offset of +60 falls on
  // the next day.
  const int offset = std::clamp(utc_offset_minutes, kMinUtcOffset, kMaxUtcOffset);
  const auto shifted = at + std::chrono::minutes(offset);
  const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(shifted)};
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return out;
}

int day_diff(const std::string& a, const std::string& b) {
  const auto from = parse_day(a);
  const auto to = parse_day(b);
  // An unparsable day yields 0, which award treats as the same day.
  if (!from || !to) {
    return 0;
  }
  return static_cast<int>((*to - *from).count());
}

GameState award(GameState state, long long points, bool correct, const std::string& day) {
  const bool first = state.last_active_day.empty();
  const int gap = first ? 0 : day_diff(state.last_active_day, day);
  // A gap of 2 or more days resets the streak to 1, a gap of 1 adds one, and a gap of 0 or less
  // leaves it unchanged.
  if (first || gap > 1) {
    state.streak_days = 1;
  } else if (gap == 1) {
    state.streak_days += 1;
  }
  // Only a later day resets today_xp and moves last_active_day, so last_active_day never moves
  // back.
  if (!first && gap <= 0) {
    state.today_xp += points;  // the same day (or one that would run backwards)
  } else {
    state.today_xp = points;
    state.last_active_day = day;
  }
  state.xp += points;
  (correct ? state.total_correct : state.total_wrong) += 1;
  return state;
}

GameState award_perfect_unit(GameState state, const std::string& day) {
  state.perfect_units += 1;
  return award(std::move(state), shared_rules().xp.perfect_unit, true, day);
}

GameState replay_game(const std::vector<PastAnswer>& answers,
                      const std::vector<std::string>& perfect_units_at) {
  GameState state;
  std::set<std::string> answered_right;
  auto unit = perfect_units_at.begin();
  const auto utc_day = [](const std::string& at) { return at.substr(0, 10); };
  for (const auto& a : answers) {
    // Perfect units strictly earlier than the answer are paid first, comparing the ISO-8601 UTC
    // strings as text; one at an equal instant waits until after the answer.
    for (; unit != perfect_units_at.end() && *unit < a.at; ++unit) {
      state = award_perfect_unit(std::move(state), utc_day(*unit));
    }
    // answered_right is checked before the insert below, so a question's first right answer is
    // priced as new and every later answer to it as already answered.
    const int xp = answer_xp(answered_right.contains(a.component_id), a.correct);
    if (a.correct) {
      answered_right.insert(a.component_id);
    }
    // Answers worth 0 XP are skipped entirely: they move no streak and are not counted in
    // total_correct or total_wrong.
    if (xp > 0) {
      state = award(std::move(state), xp, a.correct, utc_day(a.at));
    }
  }
  // Perfect units after the last answer, or all of them when there are no answers, are paid here.
  for (; unit != perfect_units_at.end(); ++unit) {
    state = award_perfect_unit(std::move(state), utc_day(*unit));
  }
  return state;
}

}  // namespace quillara
