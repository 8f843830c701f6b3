/*
 * Reads timestamps written with a zone offset and writes iCalendar text. parse_zoned shifts the
 * written local time to UTC by way of parse_iso. ical_calendar builds a calendar by sending every
 * content line through ical_fold, after text values pass through ical_escape and times through
 * ical_utc or ical_date.
 */
#include "core/calendar_rules.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace quillara {

std::optional<ZonedInstant> parse_zoned(const std::string& text) {
  constexpr std::size_t kOffsetLen = 6;  // "+HH:MM"
  if (text.size() > kOffsetLen) {
    const std::size_t at = text.size() - kOffsetLen;
    const char sign = text[at];
    // Only the last six characters can be an offset; a text ending in "Z" has a digit in that
    // position and goes to parse_iso whole.
    if ((sign == '+' || sign == '-') && text[at + 3] == ':') {
      int hh = 0;
      int mm = 0;
      int consumed = 0;
      if (std::sscanf(text.c_str() + at + 1, "%2d:%2d%n", &hh, &mm, &consumed) != 2 ||
          consumed != 5 || hh > 14 || mm > 59) {
        return std::nullopt;
      }
      // The local part is read as if it were UTC and then moved by the offset:
      // "2026-03-01T08:30:00+02:00" is 08:30 minus two hours, so 06:30 UTC, while local_date stays
      // "2026-03-01".
      auto base = parse_iso(text.substr(0, at) + "Z");
      if (!base) {
        return std::nullopt;
      }
      const auto offset = std::chrono::minutes((hh * 60) + mm);
      return ZonedInstant{sign == '+' ? *base - offset : *base + offset, text.substr(0, 10)};
    }
  }
  auto utc = parse_iso(text);
  if (!utc) {
    return std::nullopt;
  }
  // Without an offset, the local date is the UTC date as written.
  return ZonedInstant{*utc, text.substr(0, 10)};
}

std::string add_days(const std::string& date, int n) {
  int y = 0;
  int m = 0;
  int d = 0;
  int consumed = 0;
  // The text must be exactly ten characters, and the pattern must consume all of them.
  if (date.size() != 10 || std::sscanf(date.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &consumed) != 3 ||
      consumed != 10) {
    return {};
  }
  const std::chrono::sys_days day = std::chrono::year_month_day{
      std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
      std::chrono::day(static_cast<unsigned>(d))};
  // The arithmetic goes through sys_days, so months and years roll over: "2026-02-28" plus 1 is
  // "2026-03-01", and "2026-01-01" minus 1 is "2025-12-31".
  const std::chrono::year_month_day out{day + std::chrono::days(n)};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(out.year()),
                static_cast<unsigned>(out.month()), static_cast<unsigned>(out.day()));
  return buf;
}

std::string ical_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\':
      case ',':
      case ';':
        out += '\\';
        out += c;
        break;
      case '\r':
        // CR LF is consumed as a pair, so it yields one \n rather than two.
        if (i + 1 < text.size() && text[i + 1] == '\n') {
          ++i;
        }
        out += "\\n";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string ical_fold(std::string_view line) {
  constexpr std::size_t kMaxOctets = 75;
  std::string out;
  std::size_t width = 0;  // octets on the current physical line
  std::size_t i = 0;
  while (i < line.size()) {
    // Length of the UTF-8 sequence starting here, so it moves to the next line whole.
    const auto lead = static_cast<unsigned char>(line[i]);
    std::size_t len = 1;
    // Bytes below 0xC0, such as stray continuation bytes, count as one octet each; the clamp below
    // keeps a sequence cut off at the end of the text within range.
    if (lead >= 0xF0) {
      len = 4;
    } else if (lead >= 0xE0) {
      len = 3;
    } else if (lead >= 0xC0) {
      len = 2;
    }
    len = std::min(len, line.size() - i);
    // A sequence that would pass 75 octets starts a new line, and the continuation line's leading
    // space counts as its first octet, so 80 ASCII octets come out as 75, then a space and 5.
    if (width + len > kMaxOctets) {
      out += "\r\n ";
      width = 1;
    }
    out.append(line.substr(i, len));
    width += len;
    i += len;
  }
  out += "\r\n";
  return out;
}

std::string ical_utc(TimePoint t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  // gmtime_r gives the UTC fields, which are written in the basic format without separators.
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

std::string ical_date(const std::string& date) {
  std::string out;
  for (const char c : date) {
    if (c != '-') {
      out += c;
    }
  }
  return out;
}

std::string ical_calendar(const std::vector<IcalEvent>& events) {
  std::string out;
  const auto line = [&out](std::string_view text) { out += ical_fold(text); };
  line("BEGIN:VCALENDAR");
  line("VERSION:2.0");
  line("PRODID:-//Quillara//Calendar//EN");
  line("CALSCALE:GREGORIAN");
  line("METHOD:PUBLISH");
  for (const auto& e : events) {
    line("BEGIN:VEVENT");
    // Only uid, title and kind are escaped; times and dates come from the formatting helpers
    // above.
    line("UID:" + ical_escape(e.uid));
    line("DTSTAMP:" + ical_utc(e.stamp));
    if (e.all_day) {
      line("DTSTART;VALUE=DATE:" + ical_date(e.start_date));
      line("DTEND;VALUE=DATE:" + ical_date(e.end_date));
    } else {
      line("DTSTART:" + ical_utc(e.starts_at));
      line("DTEND:" + ical_utc(e.ends_at));
    }
    line("SUMMARY:" + ical_escape(e.title));
    line("CATEGORIES:" + ical_escape(e.kind));
    line("END:VEVENT");
  }
  line("END:VCALENDAR");
  return out;
}

}  // namespace quillara
