#pragma once
// Calendar events: a user's own, and those a teacher keeps for a class; with the caller's
// assignment deadlines and as an iCalendar file.
#include <nlohmann/json.hpp>
#include <string>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "http/body.hpp"
#include "service/assignment_service.hpp"

namespace quillara::service {

class CalendarService {
 public:
  static constexpr std::size_t kMaxTitle = 120;
  // The longest range one GET /events may ask for.
  static constexpr int kMaxRangeDays = 400;

  CalendarService(db::Database& db, const Clock& clock, AssignmentService& assignments)
      : db_(db), clock_(clock), assignments_(assignments) {}

  // Events overlapping [from, to] (ISO-8601 instants with a zone) that the caller owns or whose
  // class they teach or belong to, and their assignments due in the range (kind "assignment",
  // id "asg-<assignment id>"), sorted by start.
  nlohmann::json list(const Principal& who, const std::string& from, const std::string& to);
  // `title`, `kind`, `starts_at`, `ends_at` (with a zone; after the start), `all_day`, and for
  // a teacher optionally `class_id` of a class they teach.
  nlohmann::json create(const Principal& who, const http::Body& body);
  // Changes the given fields of one of the caller's own events; others are 404.
  nlohmann::json update(const Principal& who, const std::string& id, const http::Body& body);
  void remove(const Principal& who, const std::string& id);
  // The events the caller sees (no deadlines), as RFC 5545 text.
  std::string ics(const Principal& who);

 private:
  db::Database& db_;
  const Clock& clock_;
  AssignmentService& assignments_;
};

}  // namespace quillara::service
