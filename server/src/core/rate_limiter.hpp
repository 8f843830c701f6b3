#pragma once
// Counts events per key in a sliding window (login failures, reset requests). Memory is bounded:
// a key whose events have all left the window is forgotten, and past `max_keys` the key used
// least recently is dropped, unless it has reached the limit: a key that still refuses its
// caller is never forgotten (such keys cost `limit` events each, so their number is bounded by
// the traffic the other limits let through).
#include <chrono>
#include <cstddef>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/clock.hpp"

namespace quillara {

class RateLimiter {
 public:
  static constexpr std::size_t kDefaultMaxKeys = 10000;

  RateLimiter(const Clock& clock, std::size_t limit, std::chrono::seconds window,
              std::size_t max_keys = kDefaultMaxKeys)
      : clock_(clock), limit_(limit), window_(window), max_keys_(max_keys) {}

  // True when the key has reached the limit inside the window.
  bool blocked(const std::string& key);
  // Counts one event unless the key has reached the limit; the check and the count are one
  // step, so parallel callers can never pass the limit together. False when blocked.
  bool try_record(const std::string& key);
  // Takes back the latest event of the key (an attempt that was never made after all).
  void undo(const std::string& key);
  // Seconds until the oldest counted event leaves the window (0 when not blocked).
  long long retry_after_seconds(const std::string& key);
  void record(const std::string& key);
  void clear(const std::string& key);
  // Keys currently remembered.
  std::size_t size();

 private:
  struct Entry {
    std::deque<TimePoint> events;
    std::list<std::string>::iterator recency;
  };
  using Map = std::unordered_map<std::string, Entry>;

  void prune(std::deque<TimePoint>& events, TimePoint now) const;
  // Drops keys idle for a whole window; past the bound, the least recently used below the limit.
  void forget_idle(TimePoint now);
  Map::iterator touch(const std::string& key);
  void erase(Map::iterator it);

  const Clock& clock_;
  std::size_t limit_;
  std::chrono::seconds window_;
  std::size_t max_keys_;
  std::mutex mutex_;
  Map events_;
  std::list<std::string> recency_;  // most recently used first
};

}  // namespace quillara
