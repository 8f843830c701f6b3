/*
 * Moves the review schedule of one question a step per answer: retention_after_answer copies or
 * starts a state and gets the next gap from retention_interval.
 */
#include "core/retention.hpp"

namespace quillara {

std::chrono::hours retention_interval(int wrong_count) {
  using std::chrono::hours;
  if (wrong_count <= 1) {
    return hours(2);
  }
  if (wrong_count == 2) {
    return hours(24);
  }
  if (wrong_count == 3) {
    return hours(72);
  }
  return hours(168);
}

std::optional<RetentionState> retention_after_answer(const std::optional<RetentionState>& item,
                                                     bool correct, TimePoint now) {
  const bool open = item && !item->resolved;
  if (correct) {
    if (!open) {
      return std::nullopt;
    }
    RetentionState next = *item;
    next.resolved = true;
    return next;
  }
  RetentionState next;
  // A resolved item is not open, so a new failure restarts the count at one with a fresh
  // first_failed_at.
  if (open) {
    next = *item;
    next.wrong_count += 1;
  } else {
    next.wrong_count = 1;
    next.first_failed_at = now;
  }
  next.last_failed_at = now;
  next.next_review_at = now + retention_interval(next.wrong_count);
  next.resolved = false;
  return next;
}

}  // namespace quillara
