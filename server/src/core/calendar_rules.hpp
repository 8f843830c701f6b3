#pragma once
// Calendar rules without a database: reading instants written with a zone offset, and writing
// iCalendar text (RFC 5545) that calendar programs import.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"

namespace quillara {

// An instant given as ISO-8601 with a zone: "Z" or an offset "+HH:MM" / "-HH:MM"
// ("2026-03-01T08:30:00+02:00"); nullopt for anything else.
struct ZonedInstant {
  TimePoint at;
  std::string local_date;  // the calendar date as written, "YYYY-MM-DD"
};
std::optional<ZonedInstant> parse_zoned(const std::string& text);

// "YYYY-MM-DD" plus n days (n may be negative); empty when the date is malformed.
std::string add_days(const std::string& date, int n);

// Escapes a TEXT value: backslash, comma and semicolon get a backslash, a line break becomes
// "\n" (CR LF or a lone CR counts as one line break).
std::string ical_escape(std::string_view text);
// Folds one content line so no physical line exceeds 75 octets, never splitting a UTF-8
// sequence; continuation lines start with one space. Lines end with CR LF.
std::string ical_fold(std::string_view line);
// "20260301T083000Z"
std::string ical_utc(TimePoint t);
// "2026-03-01" → "20260301"
std::string ical_date(const std::string& date);

struct IcalEvent {
  std::string uid;
  std::string title;
  std::string kind;
  TimePoint starts_at;
  TimePoint ends_at;
  bool all_day = false;
  std::string start_date;  // all-day events: first day and the day after the last one
  std::string end_date;
  TimePoint stamp;
};
// A whole VCALENDAR with one VEVENT per event.
std::string ical_calendar(const std::vector<IcalEvent>& events);

}  // namespace quillara
