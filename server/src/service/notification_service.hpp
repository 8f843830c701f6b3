/*
 * The service holds references to the database and the clock rather than owning them, so both must
 * outlive it; it keeps no other state between calls.
 */
#pragma once
// The caller's notification inbox.
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "records/notification.hpp"

namespace quillara::service {

class NotificationService {
 public:
  NotificationService(db::Database& db, const Clock& clock) : db_(db), clock_(clock) {}
  std::vector<records::Notification> list(const Principal& who, int limit);
  void mark_read(const Principal& who, const std::string& id);
  void mark_all_read(const Principal& who);

 private:
  db::Database& db_;
  const Clock& clock_;
};

}  // namespace quillara::service
