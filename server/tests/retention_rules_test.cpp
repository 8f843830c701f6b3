// The review schedule of wrongly answered questions.
#include <gtest/gtest.h>

#include "core/retention.hpp"

namespace quillara {
namespace {

using std::chrono::hours;

// The interval grows with the failure count: 1 gives 2 hours, 2 gives 24 and 3 gives 72. At 4 or
// more it stays at 168 hours; 9 checks that cap.
TEST(RetentionRule, IntervalsGrowWithEachFailureAndStopAtAWeek) {
  const std::vector<std::pair<int, int>> table = {{1, 2}, {2, 24}, {3, 72}, {4, 168}, {9, 168}};
  for (const auto& [failures, interval] : table) {
    EXPECT_EQ(retention_interval(failures), hours(interval)) << failures;
  }
}

TEST(RetentionRule, AnswersOpenMoveAndResolveAnItem) {
  const TimePoint t0 = *parse_iso("2026-01-01T00:00:00Z");
  EXPECT_FALSE(retention_after_answer(std::nullopt, true, t0)) << "nothing to track";

  // A first wrong answer opens an item with wrong_count 1, due two hours later.
  auto item = retention_after_answer(std::nullopt, false, t0);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->wrong_count, 1);
  EXPECT_EQ(item->next_review_at, t0 + hours(2));

  // The next review counts from this answer, not from the first failure: 5 + 24 = 29 hours after
  // t0.
  item = retention_after_answer(item, false, t0 + hours(5));
  EXPECT_EQ(item->wrong_count, 2);
  EXPECT_EQ(item->first_failed_at, t0);
  EXPECT_EQ(item->next_review_at, t0 + hours(5 + 24));

  item = retention_after_answer(item, true, t0 + hours(40));
  EXPECT_TRUE(item->resolved);
  EXPECT_EQ(item->wrong_count, 2);
  EXPECT_FALSE(retention_after_answer(item, true, t0 + hours(41))) << "already resolved";

  // A wrong answer after resolution starts over: wrong_count returns to 1 and first_failed_at
  // moves to this answer.
  item = retention_after_answer(item, false, t0 + hours(50));
  EXPECT_FALSE(item->resolved);
  EXPECT_EQ(item->wrong_count, 1);
  EXPECT_EQ(item->first_failed_at, t0 + hours(50));
}

}  // namespace
}  // namespace quillara
