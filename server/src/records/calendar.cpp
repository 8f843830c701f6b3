/*
 * Turns calendar rows into JSON and checks the bodies that create or change events. Stored events
 * and assignment deadlines both go out through CalendarEntry, whose variant picks the matching
 * to_json and gives one start time for either kind. EventFields::parse holds the field checks that
 * NewEvent::from_body reuses. EventPatch::from_body copies the sent fields unchecked, so that they
 * can be checked once merged with the stored event.
 */
#include "records/calendar.hpp"

#include "core/text.hpp"
#include "http/errors.hpp"
#include "records/common.hpp"

namespace quillara::records {

using nlohmann::json;

namespace {

// A missing field and a non-string field share the "required" message, so "starts_at": 5 reads as
// not given; only a string that parse_zoned rejects gets the date-and-zone message.
ZonedInstant required_instant(const json& fields, const char* name) {
  const auto it = fields.find(name);
  if (it == fields.end() || !it->is_string()) {
    throw http::bad_request(std::string("Field '") + name + "' is required.");
  }
  auto at = parse_zoned(it->get<std::string>());
  if (!at) {
    throw http::bad_request(std::string("Field '") + name +
                            "' needs an ISO-8601 date and time with a zone.");
  }
  return *at;
}

// The only keys EventPatch copies from a body, and any other key sent is dropped; class_id is not
// among them.
constexpr const char* kEventFields[] = {"title", "kind", "starts_at", "ends_at", "all_day"};

}  // namespace

// Columns follow Event's field order: 2, 8 and 9 may be NULL, and 7 is read as a boolean.
Event Event::from_row(const db::Statement& st) {
  return {st.text(0),          st.text(1),          st.optional_text(2), st.text(3),
          st.text(4),          st.text(5),          st.text(6),          st.boolean(7),
          st.optional_text(8), st.optional_text(9), st.text(10)};
}

void to_json(json& j, const Event& e) {
  j = {{"id", e.id},           {"owner_id", e.owner_id}, {"class_id", or_null(e.class_id)},
       {"kind", e.kind},       {"title", e.title},       {"starts_at", e.starts_at},
       {"ends_at", e.ends_at}, {"all_day", e.all_day}};
  // An all-day row without a start_date gets no "date" key.
  if (e.all_day && e.start_date) {
    j["date"] = *e.start_date;
  }
}

void to_json(json& j, const Deadline& d) {
  // A deadline takes an event's shape: its id is the assignment id prefixed with "asg-", it starts
  // and ends at due_at, it has no owner, and it is never all-day.
  j = {{"id", "asg-" + d.assignment_id},
       {"assignment_id", d.assignment_id},
       {"owner_id", nullptr},
       {"class_id", d.class_id},
       {"kind", "assignment"},
       {"title", d.title},
       {"starts_at", d.due_at},
       {"ends_at", d.due_at},
       {"all_day", false}};
}

const std::string& CalendarEntry::starts_at() const {
  return std::visit(
      [](const auto& e) -> const std::string& {
        // The type is decayed because e is a const reference; a Deadline's start is its due time.
        if constexpr (std::is_same_v<std::decay_t<decltype(e)>, Event>) {
          return e.starts_at;
        } else {
          return e.due_at;
        }
      },
      item);
}

void to_json(json& j, const CalendarEntry& entry) {
  // Assigning e to j calls the to_json of whichever alternative the variant holds.
  std::visit([&j](const auto& e) { j = e; }, entry.item);
}

EventFields EventFields::parse(const json& fields) {
  const http::Body body(fields);
  const auto title = body.trimmed_text("title", kMaxEventTitle);
  // An absent title and one that is empty after trimming both fail as required.
  if (!title || title->empty()) {
    throw http::bad_request("Field 'title' is required.");
  }
  // Control characters get their own error code, bad_characters, rather than a plain bad request.
  if (has_unsafe_characters(*title, false)) {
    throw http::ApiError(400, "bad_characters", "A title is one line without control characters.");
  }
  std::string kind = body.optional_string("kind", 20).value_or("event");
  if (kind != "event" && kind != "lesson" && kind != "exam" && kind != "deadline") {
    throw http::bad_request("Field 'kind' is one of event, lesson, exam, deadline.");
  }
  auto starts = required_instant(fields, "starts_at");
  auto ends = required_instant(fields, "ends_at");
  // An end equal to the start is refused too, so every event lasts more than no time at all.
  if (ends.at <= starts.at) {
    throw http::bad_request("The event must end after it starts.");
  }
  // An absent all_day means false; has() short-circuits, so required_bool only reads a field that
  // is present.
  const bool all_day = body.has("all_day") && body.required_bool("all_day");
  return {*title, std::move(kind), std::move(starts), std::move(ends), all_day};
}

NewEvent NewEvent::from_body(const http::Body& body) {
  NewEvent out{EventFields::parse(body.json())};
  // An empty class_id is treated the same as leaving it out.
  if (auto class_id = body.optional_string("class_id", 80); class_id && !class_id->empty()) {
    out.class_id = std::move(class_id);
  }
  return out;
}

EventPatch EventPatch::from_body(const http::Body& body) {
  EventPatch out;
  for (const char* name : kEventFields) {
    if (const auto it = body.json().find(name); it != body.json().end()) {
      // Values are kept exactly as sent, including null or wrong types, for the later check.
      out.fields[name] = *it;
    }
  }
  // One time alone, start or end, is enough to make this false.
  out.times_kept = !body.has("starts_at") && !body.has("ends_at");
  return out;
}

}  // namespace quillara::records
