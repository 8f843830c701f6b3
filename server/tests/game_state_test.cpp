// How awards move a learner's game state: XP, level, the streak over the learner's days, and
// the state rebuilt from a stored history.
#include "core/game_state.hpp"

#include <gtest/gtest.h>

namespace quillara {
namespace {

TEST(GameState, LevelsAndLearnerDays) {
  EXPECT_EQ(level_for(0), 1);
  EXPECT_EQ(level_for(99), 1);
  EXPECT_EQ(level_for(100), 2);
  const auto late = *parse_iso("2026-03-02T23:30:00.000Z");
  const auto early = *parse_iso("2026-03-02T05:00:00.000Z");
  EXPECT_EQ(local_day(late, 0), "2026-03-02");
  EXPECT_EQ(local_day(late, 60), "2026-03-03");
  EXPECT_EQ(local_day(early, -360), "2026-03-01");
  // An offset beyond the widest in use is clamped (UTC+14 at most).
  EXPECT_EQ(local_day(early, 100000), local_day(early, kMaxUtcOffset));
  EXPECT_EQ(day_diff("2026-02-28", "2026-03-01"), 1);
  EXPECT_EQ(day_diff("2026-03-01", "2026-02-28"), -1);
  EXPECT_EQ(day_diff("", "2026-03-01"), 0);
}

TEST(GameState, StreakFollowsTheLearnersDays) {
  struct Step {
    const char* day;
    long long points;
    int streak;
    long long today_xp;
    const char* last_day;
  };
  const std::vector<Step> steps = {
      {"2026-03-01", 10, 1, 10, "2026-03-01"},  // first award
      {"2026-03-01", 2, 1, 12, "2026-03-01"},   // same day: the day's XP adds up
      {"2026-03-02", 10, 2, 10, "2026-03-02"},  // the next day
      {"2026-03-01", 10, 2, 20, "2026-03-02"},  // a day back counts as the same day
      {"2026-03-03", 10, 3, 10, "2026-03-03"},
      {"2026-03-05", 2, 1, 2, "2026-03-05"},  // a whole day missed starts again
  };
  GameState state;
  long long xp = 0;
  for (const auto& step : steps) {
    state = award(state, step.points, step.points == 10, step.day);
    xp += step.points;
    EXPECT_EQ(state.streak_days, step.streak) << step.day;
    EXPECT_EQ(state.today_xp, step.today_xp) << step.day;
    EXPECT_EQ(state.last_active_day, step.last_day) << step.day;
    EXPECT_EQ(state.xp, xp) << step.day;
  }
  EXPECT_EQ(state.total_correct, 4);
  EXPECT_EQ(state.total_wrong, 2);
}

TEST(GameState, ReplayPaysEachQuestionUntilAnsweredRight) {
  const std::vector<PastAnswer> answers = {
      {"q1", false, "2026-03-01T09:00:00.000Z"},  // 2
      {"q1", true, "2026-03-01T09:01:00.000Z"},   // 10
      {"q1", true, "2026-03-02T09:00:00.000Z"},   // 0: answered right before
      {"q1", false, "2026-03-02T09:01:00.000Z"},  // 0
      {"q2", true, "2026-03-02T09:02:00.000Z"},   // 10, and it completes a chapter
  };
  const auto state = replay_game(answers, {"2026-03-02T09:02:00.000Z"});
  EXPECT_EQ(state.xp, 2 + 10 + 10 + 50);
  EXPECT_EQ(state.total_correct, 3);  // the flawless chapter counts as right
  EXPECT_EQ(state.total_wrong, 1);
  EXPECT_EQ(state.perfect_units, 1);
  EXPECT_EQ(state.streak_days, 2);
  EXPECT_EQ(state.today_xp, 60);
  EXPECT_EQ(state.last_active_day, "2026-03-02");
}

}  // namespace
}  // namespace quillara
