#pragma once
// Counts events per key in a sliding window (login failures, reset requests).
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/clock.h"

namespace quillara {

class RateLimiter {
 public:
  RateLimiter(const Clock& clock, std::size_t limit, std::chrono::seconds window)
      : clock_(clock), limit_(limit), window_(window) {}

  // True when the key has reached the limit inside the window.
  bool blocked(const std::string& key);
  // Seconds until the oldest counted event leaves the window (0 when not blocked).
  long long retry_after_seconds(const std::string& key);
  void record(const std::string& key);
  void clear(const std::string& key);

 private:
  void prune(std::deque<TimePoint>& events, TimePoint now) const;

  const Clock& clock_;
  std::size_t limit_;
  std::chrono::seconds window_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<TimePoint>> events_;
};

}  // namespace quillara
