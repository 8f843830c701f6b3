#include "core/rate_limiter.h"

namespace quillara {

void RateLimiter::prune(std::deque<TimePoint>& events, TimePoint now) const {
  while (!events.empty() && events.front() + window_ <= now) {
    events.pop_front();
  }
}

bool RateLimiter::blocked(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = events_.find(key);
  if (it == events_.end()) {
    return false;
  }
  prune(it->second, clock_.now());
  if (it->second.empty()) {
    events_.erase(it);
    return false;
  }
  return it->second.size() >= limit_;
}

long long RateLimiter::retry_after_seconds(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = events_.find(key);
  if (it == events_.end() || it->second.size() < limit_) {
    return 0;
  }
  const auto left = it->second.front() + window_ - clock_.now();
  return std::max<long long>(1, std::chrono::ceil<std::chrono::seconds>(left).count());
}

void RateLimiter::record(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto& events = events_[key];
  const auto now = clock_.now();
  prune(events, now);
  events.push_back(now);
  // Keep memory bounded when a key is hammered.
  while (events.size() > limit_ * 2 + 1) {
    events.pop_front();
  }
}

void RateLimiter::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  events_.erase(key);
}

}  // namespace quillara
