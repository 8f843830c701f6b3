/*
 * Converts between time points and the fixed-width ISO-8601 text used for stored instants. to_iso
 * writes UTC with milliseconds. parse_iso accepts that form and a few variants, and rejects
 * anything it cannot map to a real instant in the supported years. A text written by to_iso for a
 * year in that range parses back to the same millisecond.
 */
#include "core/clock.hpp"

#include <cstdio>
#include <ctime>

namespace quillara {

std::string to_iso(TimePoint t) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  long long secs = ms / 1000;
  int millis = static_cast<int>(ms % 1000);
  // Division truncates toward zero, so instants before 1970 are moved down one second: -1 ms
  // becomes 1969-12-31T23:59:59.999Z.
  if (millis < 0) {
    millis += 1000;
    secs -= 1;
  }
  const auto tt = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[64];
  const int written =
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                    tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return {buf, written > 0 ? static_cast<std::size_t>(written) : 0};
}

std::optional<TimePoint> parse_iso(const std::string& text) {
  // Exactly "YYYY-MM-DDTHH:MM:SS": sscanf alone would take signs and blanks inside the fields.
  static constexpr char kShape[] = "dddd-dd-ddTdd:dd:dd";
  if (text.size() < 19) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < 19; ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // Each 'd' position must hold a digit, and every other position must equal the character in
    // kShape.
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) {
      return std::nullopt;
    }
  }
  const auto number = [&text](std::size_t at, std::size_t len) {
    int n = 0;
    for (std::size_t i = at; i < at + len; ++i) {
      n = n * 10 + (text[i] - '0');
    }
    return n;
  };
  const int y = number(0, 4);
  const int mo = number(5, 2);
  const int d = number(8, 2);
  const int h = number(11, 2);
  const int mi = number(14, 2);
  const int s = number(17, 2);
  // A day that exists (no 31 February), and a year the time type holds without wrapping.
  const std::chrono::year_month_day date{std::chrono::year(y),
                                         std::chrono::month(static_cast<unsigned>(mo)),
                                         std::chrono::day(static_cast<unsigned>(d))};
  if (!date.ok() || y < kFirstYear || y > kLastYear || h > 23 || mi > 59 || s > 59) {
    return std::nullopt;
  }
  std::size_t pos = 19;
  int millis = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    int digits = 0;
    // Digits past the third are skipped, so ".5" is 500 ms and ".12345" is 123 ms.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (digits < 3) {
        millis = millis * 10 + (text[pos] - '0');
      }
      ++digits;
      ++pos;
    }
    if (digits == 0) {
      return std::nullopt;
    }
    for (; digits < 3; ++digits) {
      millis *= 10;
    }
  }
  // After the seconds and any fraction, only "Z" or "+00:00" may follow; a missing zone or any
  // other offset is refused.
  const std::string zone = text.substr(pos);
  if (zone != "Z" && zone != "+00:00") {
    return std::nullopt;
  }
  // sys_days gives midnight of the date, and the time of day is added on top.
  return TimePoint(std::chrono::sys_days(date)) + std::chrono::hours(h) + std::chrono::minutes(mi) +
         std::chrono::seconds(s) + std::chrono::milliseconds(millis);
}

}  // namespace quillara
