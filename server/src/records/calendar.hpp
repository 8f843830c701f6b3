#pragma once
// Calendar events as stored and shown, assignment deadlines shown beside them, and the bodies
// that create and change an event.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "core/calendar_rules.hpp"
#include "db/database.hpp"
#include "http/body.hpp"

namespace quillara::records {

inline constexpr std::size_t kMaxEventTitle = 120;

struct Event {
  std::string id;
  std::string owner_id;
  std::optional<std::string> class_id;
  std::string kind;
  std::string title;
  std::string starts_at;
  std::string ends_at;
  bool all_day = false;
  std::optional<std::string> start_date;  // all-day events: the first day
  std::optional<std::string> end_date;    // and the day after the last
  std::string updated_at;

  // The columns of repo::CalendarRepo, in this order.
  static Event from_row(const db::Statement& st);
};

// An all-day event also carries its first day as `date`.
void to_json(nlohmann::json& j, const Event& e);

// An assignment of the caller, due at `due_at`, shown as a calendar entry of its own.
struct Deadline {
  std::string assignment_id;
  std::string class_id;
  nlohmann::json title;  // as the assignment stores it
  std::string due_at;
};

void to_json(nlohmann::json& j, const Deadline& d);

struct CalendarEntry {
  std::variant<Event, Deadline> item;
  const std::string& starts_at() const;
};

void to_json(nlohmann::json& j, const CalendarEntry& entry);

// The data fields of an event, checked: a one-line title of 1–120 characters, a kind (event,
// lesson, exam or deadline; event when absent), a start and a later end with a zone, and
// whether it lasts whole days.
struct EventFields {
  std::string title;
  std::string kind;
  ZonedInstant starts;
  ZonedInstant ends;
  bool all_day = false;

  // From an object holding the fields; 400 with the field named when one is wrong.
  static EventFields parse(const nlohmann::json& fields);
};

struct NewEvent {
  EventFields fields;
  std::optional<std::string> class_id{};  // a class the caller teaches; empty is none

  static NewEvent from_body(const http::Body& body);
};

// Changes to an event. Its fields are checked once merged with the stored event (an end may
// be valid only with the stored start), so they are kept as sent.
struct EventPatch {
  nlohmann::json fields = nlohmann::json::object();  // only the fields an event has
  bool times_kept = true;                            // neither start nor end given

  static EventPatch from_body(const http::Body& body);
};

}  // namespace quillara::records
