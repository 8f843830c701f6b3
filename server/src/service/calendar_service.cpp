/*
 * Keeps calendar events through CalendarRepo and merges them with assignment deadlines taken from
 * AssignmentService. apply_fields is the one place checked fields become row columns, and both
 * create and update use it. update rebuilds a full field set from the stored row, overlays the
 * patch and parses it again, so a partial patch passes the same checks as a new event. Instants
 * are stored as ISO strings; all-day events also keep local dates with an exclusive end.
 */
#include "service/calendar_service.hpp"

#include <algorithm>

#include "core/calendar_rules.hpp"
#include "core/ids.hpp"
#include "http/errors.hpp"
#include "repo/calendar_repo.hpp"

namespace quillara::service {

using nlohmann::json;
using records::Event;

namespace {

// Fills the event's data columns from checked fields.
void apply_fields(Event& row, const records::EventFields& fields) {
  row.all_day = fields.all_day;
  row.title = fields.title;
  row.kind = fields.kind;
  row.starts_at = to_iso(fields.starts.at);
  row.ends_at = to_iso(fields.ends.at);
  // Dates are cleared first, so an event changed from all-day to timed loses its old dates.
  row.start_date.reset();
  row.end_date.reset();
  if (row.all_day) {
    // The days as the user's own calendar shows them; the end date is exclusive.
    row.start_date = fields.starts.local_date;
    // Example: an all-day event from the 3rd through the 4th stores start date the 3rd and end
    // date the 5th.
    row.end_date = add_days(fields.ends.local_date, 1);
  }
}

}  // namespace

std::vector<records::CalendarEntry> CalendarService::list(const Principal& who,
                                                          const std::string& from,
                                                          const std::string& to) {
  const auto start = parse_zoned(from);
  const auto end = parse_zoned(to);
  if (!start || !end) {
    throw http::bad_request("Parameters 'from' and 'to' need ISO-8601 instants with a zone.");
  }
  // Equal from and to pass; an end before the start, or a range longer than kMaxRangeDays, is
  // refused.
  if (end->at < start->at || end->at - start->at > std::chrono::days(kMaxRangeDays)) {
    throw http::bad_request("The range must run forward and span at most 400 days.");
  }
  std::vector<records::CalendarEntry> out;
  {
    auto conn = db_.acquire();
    for (auto& e :
         repo::CalendarRepo(*conn).visible(who.user_id, to_iso(start->at), to_iso(end->at))) {
      out.push_back({std::move(e)});
    }
  }
  for (const auto& a : assignments_.list(who)) {
    const auto due = parse_iso(a.value("due_at", ""));
    // Deadlines whose due_at does not parse, or lies outside the range (both ends included), are
    // left out.
    if (!due || *due < start->at || *due > end->at) {
      continue;
    }
    out.push_back({records::Deadline{a["id"].get<std::string>(), a.value("class_id", ""),
                                     a["title"], a["due_at"].get<std::string>()}});
  }
  // stable_sort keeps events ahead of deadlines starting at the same moment, since events were
  // appended first.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.starts_at() < b.starts_at(); });
  return out;
}

Event CalendarService::create(const Principal& who, const records::NewEvent& request) {
  Event row;
  apply_fields(row, request.fields);
  row.id = ids::make(ids::kCalendarEvent);
  row.owner_id = who.user_id;
  auto conn = db_.acquire();
  // The teaching check and the insert run in one transaction.
  db::Transaction tx(*conn);
  repo::CalendarRepo events(*conn);
  if (request.class_id) {
    // Only asked when a class is named; an event without one is simply the caller's own.
    if (!events.teaches(who.user_id, *request.class_id)) {
      throw http::forbidden("Only the class's teacher adds events to it.");
    }
    row.class_id = request.class_id;
  }
  const std::string now = to_iso(clock_.now());
  row.updated_at = now;
  events.insert(row, now);
  tx.commit();
  return row;
}

Event CalendarService::update(const Principal& who, const std::string& id,
                              const records::EventPatch& patch) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::CalendarRepo events(*conn);
  // own() finds only the caller's events, so another user's id gives the same 404 as an unknown
  // one.
  auto row = events.own(who.user_id, id);
  if (!row) {
    throw http::not_found("No such event.");
  }
  json fields = {{"title", row->title},
                 {"kind", row->kind},
                 {"starts_at", row->starts_at},
                 {"ends_at", row->ends_at},
                 {"all_day", row->all_day}};
  // Keys in the patch overwrite the stored values; keys it leaves out keep them.
  fields.update(patch.fields);
  // An all-day event kept as it was keeps its own calendar days.
  const auto kept_dates = std::make_pair(row->start_date, row->end_date);
  apply_fields(*row, records::EventFields::parse(fields));
  // apply_fields derived the dates again from the re-parsed instants; when the patch left the
  // times alone, the dates the event already had are put back.
  if (row->all_day && patch.times_kept && kept_dates.first) {
    row->start_date = kept_dates.first;
    row->end_date = kept_dates.second;
  }
  const std::string now = to_iso(clock_.now());
  row->updated_at = now;
  events.update(*row, now);
  tx.commit();
  return *row;
}

void CalendarService::remove(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  // remove reports whether a row of the caller's was deleted; any other id is 404.
  if (!repo::CalendarRepo(*conn).remove(who.user_id, id)) {
    throw http::not_found("No such event.");
  }
}

std::string CalendarService::ics(const Principal& who) {
  std::vector<IcalEvent> events;
  auto conn = db_.acquire();
  for (const auto& e : repo::CalendarRepo(*conn).visible(who.user_id)) {
    // An unparsable start falls back to a default TimePoint, and the end and update time fall back
    // to the start.
    const auto start = parse_iso(e.starts_at).value_or(TimePoint{});
    // The event id plus a fixed suffix is the iCalendar UID; an event is written as all-day only
    // when it also has a start date.
    events.push_back({e.id + "@quillara", e.title, e.kind, start,
                      parse_iso(e.ends_at).value_or(start), e.all_day && e.start_date.has_value(),
                      e.start_date.value_or(""), e.end_date.value_or(""),
                      parse_iso(e.updated_at).value_or(start)});
  }
  return ical_calendar(events);
}

}  // namespace quillara::service
