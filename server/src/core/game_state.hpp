#pragma once
// A learner's game state (XP, level, streak and the counted answers) and how an award moves it.
// The server keeps one per account; devices show it and keep a copy only as a cache.
#include <string>
#include <vector>

#include "core/clock.hpp"

namespace quillara {

inline constexpr int kXpPerLevel = 100;
// The widest offsets from UTC in use (UTC−12 … UTC+14), in minutes.
inline constexpr int kMinUtcOffset = -12 * 60;
inline constexpr int kMaxUtcOffset = 14 * 60;

struct GameState {
  long long xp = 0;
  int streak_days = 0;
  // The learner's calendar day (YYYY-MM-DD) of the last award; empty before the first.
  std::string last_active_day;
  // XP earned on `last_active_day`.
  long long today_xp = 0;
  long long total_correct = 0;
  long long total_wrong = 0;
  long long perfect_units = 0;
};

// Every 100 XP is one level, from level 1.
int level_for(long long xp);

// The calendar day (YYYY-MM-DD) of `at` for a learner `utc_offset_minutes` ahead of UTC; the
// offset is clamped to the range in use.
std::string local_day(TimePoint at, int utc_offset_minutes);

// Whole days from day a to day b (both YYYY-MM-DD); 0 when either is not a day.
int day_diff(const std::string& a, const std::string& b);

// One award of `points` on `day`, counted as a right or a wrong answer. The streak grows by one
// on the day after the last active one, stays on the same day and starts again at 1 after a gap.
// A day before the last active one (a device whose offset moved west) counts as that same day,
// so a streak never runs backwards.
GameState award(GameState state, long long points, bool correct, const std::string& day);

// A flawless chapter: one more perfect unit and the perfect-unit bonus, counted as right.
GameState award_perfect_unit(GameState state, const std::string& day);

// One stored answer as the replay reads it.
struct PastAnswer {
  std::string component_id;
  bool correct = false;
  std::string at;  // stored instant, ISO-8601 in UTC
};

// The game state a learner's history gives, for a learner whose state was never kept: each
// answer pays what answer_xp gives it then (nothing once its question was answered right) and
// each flawless chapter its bonus, on the UTC day of its instant (the device's offset of the
// time is not known). Both lists oldest first; at the same instant the answer comes first.
GameState replay_game(const std::vector<PastAnswer>& answers,
                      const std::vector<std::string>& perfect_units_at);

}  // namespace quillara
