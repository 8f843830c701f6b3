#include "core/rate_limiter.hpp"

#include <algorithm>

namespace quillara {

void RateLimiter::prune(std::deque<TimePoint>& events, TimePoint now) const {
  while (!events.empty() && events.front() + window_ <= now) {
    events.pop_front();
  }
}

void RateLimiter::erase(Map::iterator it) {
  recency_.erase(it->second.recency);
  events_.erase(it);
}

void RateLimiter::forget_idle(TimePoint now) {
  // From the least recently used end: keys whose events have all left the window go; past the
  // bound, keys below the limit go too. A key at its limit still refuses its caller and is never
  // forgotten (it is moved out of the way instead), so a flood of other keys cannot lift it.
  std::size_t kept = 0;
  while (!recency_.empty() && kept < recency_.size()) {
    auto it = events_.find(recency_.back());
    prune(it->second.events, now);
    if (it->second.events.empty()) {
      erase(it);
      continue;
    }
    if (events_.size() <= max_keys_) {
      break;
    }
    if (it->second.events.size() >= limit_) {
      recency_.splice(recency_.begin(), recency_, it->second.recency);
      ++kept;
      continue;
    }
    erase(it);
  }
}

RateLimiter::Map::iterator RateLimiter::touch(const std::string& key) {
  auto it = events_.find(key);
  if (it == events_.end()) {
    recency_.push_front(key);
    it = events_.emplace(key, Entry{{}, recency_.begin()}).first;
  } else {
    recency_.splice(recency_.begin(), recency_, it->second.recency);
  }
  return it;
}

bool RateLimiter::blocked(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto now = clock_.now();
  forget_idle(now);
  auto it = events_.find(key);
  if (it == events_.end()) {
    return false;
  }
  prune(it->second.events, now);
  return it->second.events.size() >= limit_;
}

bool RateLimiter::try_record(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto now = clock_.now();
  auto it = touch(key);
  prune(it->second.events, now);
  if (it->second.events.size() >= limit_) {
    return false;
  }
  it->second.events.push_back(now);
  forget_idle(now);
  return true;
}

long long RateLimiter::retry_after_seconds(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = events_.find(key);
  if (it == events_.end() || it->second.events.size() < limit_) {
    return 0;
  }
  const auto left = it->second.events.front() + window_ - clock_.now();
  return std::max<long long>(1, std::chrono::ceil<std::chrono::seconds>(left).count());
}

void RateLimiter::record(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto now = clock_.now();
  auto& events = touch(key)->second.events;
  prune(events, now);
  events.push_back(now);
  // Keep memory bounded when a key is hammered.
  while (events.size() > limit_ * 2 + 1) {
    events.pop_front();
  }
  forget_idle(now);
}

void RateLimiter::undo(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (auto it = events_.find(key); it != events_.end() && !it->second.events.empty()) {
    it->second.events.pop_back();
  }
}

void RateLimiter::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (auto it = events_.find(key); it != events_.end()) {
    erase(it);
  }
}

std::size_t RateLimiter::size() {
  std::lock_guard lock(mutex_);
  forget_idle(clock_.now());
  return events_.size();
}

}  // namespace quillara
