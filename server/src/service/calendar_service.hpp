#pragma once
// Calendar events: a user's own, and those a teacher keeps for a class; with the caller's
// assignment deadlines and as an iCalendar file.
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "records/calendar.hpp"
#include "service/assignment_service.hpp"

namespace quillara::service {

class CalendarService {
 public:
  // The longest range one GET /events may ask for.
  static constexpr int kMaxRangeDays = 400;

  CalendarService(db::Database& db, const Clock& clock, AssignmentService& assignments)
      : db_(db), clock_(clock), assignments_(assignments) {}

  // Events overlapping [from, to] (ISO-8601 instants with a zone) that the caller owns or whose
  // class they teach or belong to, and their assignments due in the range, sorted by start.
  std::vector<records::CalendarEntry> list(const Principal& who, const std::string& from,
                                           const std::string& to);
  // For a teacher optionally in a class they teach (403 otherwise).
  records::Event create(const Principal& who, const records::NewEvent& request);
  // Changes the given fields of one of the caller's own events; others are 404.
  records::Event update(const Principal& who, const std::string& id,
                        const records::EventPatch& patch);
  void remove(const Principal& who, const std::string& id);
  // The events the caller sees (no deadlines), as RFC 5545 text.
  std::string ics(const Principal& who);

 private:
  db::Database& db_;
  const Clock& clock_;
  AssignmentService& assignments_;
};

}  // namespace quillara::service
