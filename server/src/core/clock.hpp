#pragma once
// Time source for everything that depends on "now" (token expiry, retention schedule, rate
// limits), injectable so tests can move time by hand.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace quillara {

using TimePoint = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
};

class SystemClock final : public Clock {
 public:
  TimePoint now() const override { return std::chrono::system_clock::now(); }
};

// A clock that only moves when told to; starts at a fixed instant.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(TimePoint start) : millis_(to_millis(start)) {}
  TimePoint now() const override { return TimePoint(std::chrono::milliseconds(millis_.load())); }
  void advance(std::chrono::milliseconds by) { millis_ += by.count(); }
  void set(TimePoint t) { millis_ = to_millis(t); }

 private:
  static long long to_millis(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  }
  std::atomic<long long> millis_;
};

// ISO-8601 in UTC with milliseconds ("2026-03-01T08:30:00.000Z"). All stored instants use this
// fixed-width form, so they also compare correctly as text.
std::string to_iso(TimePoint t);
// Accepts "YYYY-MM-DDTHH:MM:SS[.fff]Z" (and "+00:00") for a day that exists in the years
// kFirstYear to kLastYear; nullopt for anything else. The clock's time type holds about 292
// years either side of 1970, so a wider year would wrap (9999 became 1816).
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2199;
std::optional<TimePoint> parse_iso(const std::string& text);

}  // namespace quillara
