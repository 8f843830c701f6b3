#include "service/calendar_service.hpp"

#include <algorithm>

#include "core/calendar_rules.hpp"
#include "core/ids.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"

namespace quillara::service {

using nlohmann::json;

namespace {

constexpr const char* kColumns =
    "e.id, e.owner_id, e.class_id, e.kind, e.title, e.starts_at, e.ends_at, e.all_day, "
    "e.start_date, e.end_date, e.updated_at";

// Events the caller (?1) sees: their own and their classes'.
constexpr const char* kVisible =
    " FROM events e WHERE (e.owner_id = ?1 OR e.class_id IN ("
    "SELECT class_id FROM class_members WHERE learner_id = ?1 "
    "UNION SELECT id FROM classes WHERE teacher_id = ?1))";

struct EventRow {
  std::string id;
  std::string owner_id;
  std::optional<std::string> class_id;
  std::string kind;
  std::string title;
  std::string starts_at;
  std::string ends_at;
  bool all_day = false;
  std::optional<std::string> start_date;
  std::optional<std::string> end_date;
  std::string updated_at;
};

EventRow read_row(db::Statement& st) {
  return {st.text(0),          st.text(1),          st.optional_text(2), st.text(3),
          st.text(4),          st.text(5),          st.text(6),          st.boolean(7),
          st.optional_text(8), st.optional_text(9), st.text(10)};
}

json event_json(const EventRow& e) {
  json out = {{"id", e.id},
              {"owner_id", e.owner_id},
              {"class_id", e.class_id ? json(*e.class_id) : json(nullptr)},
              {"kind", e.kind},
              {"title", e.title},
              {"starts_at", e.starts_at},
              {"ends_at", e.ends_at},
              {"all_day", e.all_day}};
  if (e.all_day && e.start_date) {
    out["date"] = *e.start_date;
  }
  return out;
}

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

// Checks the merged fields of an event and fills the row's data columns.
void apply_fields(EventRow& row, const json& fields) {
  const http::Body body(fields);
  const auto title = body.trimmed_text("title", CalendarService::kMaxTitle);
  if (!title || title->empty()) {
    throw http::bad_request("Field 'title' is required.");
  }
  if (has_unsafe_characters(*title, false)) {
    throw http::ApiError(400, "bad_characters", "A title is one line without control characters.");
  }
  const std::string kind = body.optional_string("kind", 20).value_or("event");
  if (kind != "event" && kind != "lesson" && kind != "exam" && kind != "deadline") {
    throw http::bad_request("Field 'kind' is one of event, lesson, exam, deadline.");
  }
  const auto start = required_instant(fields, "starts_at");
  const auto end = required_instant(fields, "ends_at");
  if (end.at <= start.at) {
    throw http::bad_request("The event must end after it starts.");
  }
  row.all_day = body.has("all_day") && body.required_bool("all_day");
  row.title = *title;
  row.kind = kind;
  row.starts_at = to_iso(start.at);
  row.ends_at = to_iso(end.at);
  row.start_date.reset();
  row.end_date.reset();
  if (row.all_day) {
    // The days as the user's own calendar shows them; the end date is exclusive.
    row.start_date = start.local_date;
    row.end_date = add_days(end.local_date, 1);
  }
}

void save(db::Connection& conn, const EventRow& e, bool insert, const std::string& now) {
  if (insert) {
    conn.run(
        "INSERT INTO events (id, owner_id, class_id, kind, title, starts_at, ends_at, all_day, "
        "start_date, end_date, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        e.id, e.owner_id, e.class_id, e.kind, e.title, e.starts_at, e.ends_at, e.all_day,
        e.start_date, e.end_date, now, now);
  } else {
    conn.run(
        "UPDATE events SET kind = ?, title = ?, starts_at = ?, ends_at = ?, all_day = ?, "
        "start_date = ?, end_date = ?, updated_at = ? WHERE id = ?",
        e.kind, e.title, e.starts_at, e.ends_at, e.all_day, e.start_date, e.end_date, now, e.id);
  }
}

std::optional<EventRow> own_event(db::Connection& conn, const std::string& owner,
                                  const std::string& id) {
  auto st = conn.prepare(std::string("SELECT ") + kColumns +
                         " FROM events e WHERE e.id = ? AND e.owner_id = ?");
  st->bind_all(id, owner);
  if (!st->step()) {
    return std::nullopt;
  }
  return read_row(*st);
}

}  // namespace

json CalendarService::list(const Principal& who, const std::string& from, const std::string& to) {
  const auto start = parse_zoned(from);
  const auto end = parse_zoned(to);
  if (!start || !end) {
    throw http::bad_request("Parameters 'from' and 'to' need ISO-8601 instants with a zone.");
  }
  if (end->at < start->at || end->at - start->at > std::chrono::days(kMaxRangeDays)) {
    throw http::bad_request("The range must run forward and span at most 400 days.");
  }
  const std::string from_iso = to_iso(start->at);
  const std::string to_iso_text = to_iso(end->at);
  json out = json::array();
  {
    auto conn = db_.acquire();
    auto st = conn->prepare(std::string("SELECT ") + kColumns + kVisible +
                            " AND e.starts_at <= ?2 AND e.ends_at >= ?3 ORDER BY e.starts_at");
    st->bind_all(who.user_id, to_iso_text, from_iso);
    while (st->step()) {
      out.push_back(event_json(read_row(*st)));
    }
  }
  for (const auto& a : assignments_.list(who)) {
    const auto due = parse_iso(a.value("due_at", ""));
    if (!due || *due < start->at || *due > end->at) {
      continue;
    }
    const std::string due_at = a["due_at"];
    out.push_back({{"id", "asg-" + a["id"].get<std::string>()},
                   {"assignment_id", a["id"]},
                   {"owner_id", nullptr},
                   {"class_id", a.value("class_id", "")},
                   {"kind", "assignment"},
                   {"title", a["title"]},
                   {"starts_at", due_at},
                   {"ends_at", due_at},
                   {"all_day", false}});
  }
  std::stable_sort(out.begin(), out.end(), [](const json& a, const json& b) {
    return a["starts_at"].get<std::string>() < b["starts_at"].get<std::string>();
  });
  return out;
}

json CalendarService::create(const Principal& who, const http::Body& body) {
  EventRow row;
  apply_fields(row, body.json());
  row.id = ids::make(ids::kCalendarEvent);
  row.owner_id = who.user_id;
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  if (auto class_id = body.optional_string("class_id", 80); class_id && !class_id->empty()) {
    auto st = conn->prepare("SELECT 1 FROM classes WHERE id = ? AND teacher_id = ?");
    st->bind_all(*class_id, who.user_id);
    if (!st->step()) {
      throw http::forbidden("Only the class's teacher adds events to it.");
    }
    row.class_id = *class_id;
  }
  const std::string now = to_iso(clock_.now());
  row.updated_at = now;
  save(*conn, row, true, now);
  tx.commit();
  return event_json(row);
}

json CalendarService::update(const Principal& who, const std::string& id, const http::Body& body) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  auto row = own_event(*conn, who.user_id, id);
  if (!row) {
    throw http::not_found("No such event.");
  }
  json fields = {{"title", row->title},
                 {"kind", row->kind},
                 {"starts_at", row->starts_at},
                 {"ends_at", row->ends_at},
                 {"all_day", row->all_day}};
  for (const auto& [key, value] : body.json().items()) {
    if (fields.contains(key)) {
      fields[key] = value;
    }
  }
  // An all-day event kept as it was keeps its own calendar days.
  const auto kept_dates = std::make_pair(row->start_date, row->end_date);
  const bool times_kept = !body.has("starts_at") && !body.has("ends_at");
  apply_fields(*row, fields);
  if (row->all_day && times_kept && kept_dates.first) {
    row->start_date = kept_dates.first;
    row->end_date = kept_dates.second;
  }
  const std::string now = to_iso(clock_.now());
  row->updated_at = now;
  save(*conn, *row, false, now);
  tx.commit();
  return event_json(*row);
}

void CalendarService::remove(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  conn->run("DELETE FROM events WHERE id = ? AND owner_id = ?", id, who.user_id);
  if (conn->changes() == 0) {
    throw http::not_found("No such event.");
  }
}

std::string CalendarService::ics(const Principal& who) {
  std::vector<IcalEvent> events;
  auto conn = db_.acquire();
  auto st = conn->prepare(std::string("SELECT ") + kColumns + kVisible + " ORDER BY e.starts_at");
  st->bind_all(who.user_id);
  while (st->step()) {
    const auto e = read_row(*st);
    const auto start = parse_iso(e.starts_at).value_or(TimePoint{});
    events.push_back({e.id + "@quillara", e.title, e.kind, start,
                      parse_iso(e.ends_at).value_or(start), e.all_day && e.start_date.has_value(),
                      e.start_date.value_or(""), e.end_date.value_or(""),
                      parse_iso(e.updated_at).value_or(start)});
  }
  return ical_calendar(events);
}

}  // namespace quillara::service
