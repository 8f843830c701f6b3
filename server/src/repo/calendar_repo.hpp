#pragma once
// Calendar events: a user's own and those kept for a class.
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/calendar.hpp"

namespace quillara::repo {

class CalendarRepo {
 public:
  explicit CalendarRepo(db::Connection& conn) : conn_(conn) {}

  // The events `user_id` sees (their own and their classes'), by start; with a range, those
  // overlapping [from, to].
  std::vector<records::Event> visible(const std::string& user_id);
  std::vector<records::Event> visible(const std::string& user_id, const std::string& from,
                                      const std::string& to);
  std::optional<records::Event> own(const std::string& owner_id, const std::string& id);
  void insert(const records::Event& e, const std::string& now);
  // Stores the data fields of an existing event.
  void update(const records::Event& e, const std::string& now);
  // False when the owner has no such event.
  bool remove(const std::string& owner_id, const std::string& id);
  bool teaches(const std::string& user_id, const std::string& class_id);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
