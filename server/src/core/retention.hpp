#pragma once
// The review schedule of questions answered wrongly.
#include <chrono>
#include <optional>

#include "core/clock.hpp"

namespace quillara {

// Review interval after the n-th failure in a row: 2 hours, 1 day, 3 days, then a week.
std::chrono::hours retention_interval(int wrong_count);

struct RetentionState {
  int wrong_count = 0;
  TimePoint first_failed_at;
  TimePoint last_failed_at;
  TimePoint next_review_at;
  bool resolved = false;
};

// The item after one answer. A wrong answer opens an item (or reopens a resolved one from
// scratch) or moves an open one a step further; a correct answer resolves an open item. nullopt
// when the answer leaves nothing to track (correct with no open item).
std::optional<RetentionState> retention_after_answer(const std::optional<RetentionState>& item,
                                                     bool correct, TimePoint now);

}  // namespace quillara
