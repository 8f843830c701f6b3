/*
 * Stores calendar events and answers which events a user sees. Every read selects `kColumns` in
 * the order `records::Event::from_row` reads them. Both `visible` overloads share the `kVisible`
 * filter, with the user bound as ?1. `own` and `remove` match on both the id and the owner, and
 * `teaches` checks who teaches a class.
 */
#include "repo/calendar_repo.hpp"

namespace quillara::repo {

namespace {

// The columns records::Event::from_row reads.
constexpr const char* kColumns =
    "SELECT e.id, e.owner_id, e.class_id, e.kind, e.title, e.starts_at, e.ends_at, e.all_day, "
    "e.start_date, e.end_date, e.updated_at";

// Events the caller (?1) sees: their own and their classes'.
constexpr const char* kVisible =
    " FROM events e WHERE (e.owner_id = ?1 OR e.class_id IN ("
    "SELECT class_id FROM class_members WHERE learner_id = ?1 "
    "UNION SELECT id FROM classes WHERE teacher_id = ?1))";

}  // namespace

// Events owned by the user, plus events of any class the user is a member of or teaches.
std::vector<records::Event> CalendarRepo::visible(const std::string& user_id) {
  return conn_.query_all<records::Event>(std::string(kColumns) + kVisible + " ORDER BY e.starts_at",
                                         user_id);
}

// An event overlaps the range when it starts no later than `to` and ends no earlier than `from`.
// `to` is therefore bound as ?2 and `from` as ?3, the reverse of the parameter order. For example,
// an event that runs from 09:00 to 11:00 overlaps a 10:00–12:00 range.
std::vector<records::Event> CalendarRepo::visible(const std::string& user_id,
                                                  const std::string& from, const std::string& to) {
  return conn_.query_all<records::Event>(
      std::string(kColumns) + kVisible +
          " AND e.starts_at <= ?2 AND e.ends_at >= ?3 ORDER BY e.starts_at",
      user_id, to, from);
}

std::optional<records::Event> CalendarRepo::own(const std::string& owner_id,
                                                const std::string& id) {
  return conn_.query_one<records::Event>(
      std::string(kColumns) + " FROM events e WHERE e.id = ? AND e.owner_id = ?", id, owner_id);
}

// `created_at` and `updated_at` both take `now`.
void CalendarRepo::insert(const records::Event& e, const std::string& now) {
  conn_.run(
      "INSERT INTO events (id, owner_id, class_id, kind, title, starts_at, ends_at, all_day, "
      "start_date, end_date, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      e.id, e.owner_id, e.class_id, e.kind, e.title, e.starts_at, e.ends_at, e.all_day,
      e.start_date, e.end_date, now, now);
}

// Matches on the id alone, and leaves `owner_id`, `class_id` and `created_at` as they are stored.
void CalendarRepo::update(const records::Event& e, const std::string& now) {
  conn_.run(
      "UPDATE events SET kind = ?, title = ?, starts_at = ?, ends_at = ?, all_day = ?, "
      "start_date = ?, end_date = ?, updated_at = ? WHERE id = ?",
      e.kind, e.title, e.starts_at, e.ends_at, e.all_day, e.start_date, e.end_date, now, e.id);
}

// Because the owner is part of the match, an event belonging to someone else deletes nothing and
// returns false.
bool CalendarRepo::remove(const std::string& owner_id, const std::string& id) {
  conn_.run("DELETE FROM events WHERE id = ? AND owner_id = ?", id, owner_id);
  return conn_.changes() > 0;
}

bool CalendarRepo::teaches(const std::string& user_id, const std::string& class_id) {
  return conn_
      .query_one<int>("SELECT 1 FROM classes WHERE id = ? AND teacher_id = ?", class_id, user_id)
      .has_value();
}

}  // namespace quillara::repo
