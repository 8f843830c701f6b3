/*
 * Each call borrows a pooled connection, passes the caller's own user id to the notification
 * repository so only their inbox is touched, and stamps any read marks with the injected clock's
 * current time as an ISO string; an unmatched id in mark_read is answered with 404.
 */
#include "service/notification_service.hpp"

#include "http/errors.hpp"
#include "repo/notification_repo.hpp"

namespace quillara::service {

std::vector<records::Notification> NotificationService::list(const Principal& who, int limit) {
  auto conn = db_.acquire();
  return repo::NotificationRepo(*conn).list(who.user_id, limit);
}

void NotificationService::mark_read(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  if (!repo::NotificationRepo(*conn).mark_read(who.user_id, id, to_iso(clock_.now()))) {
    throw http::not_found("No such notification.");
  }
}

void NotificationService::mark_all_read(const Principal& who) {
  auto conn = db_.acquire();
  repo::NotificationRepo(*conn).mark_all_read(who.user_id, to_iso(clock_.now()));
}

}  // namespace quillara::service
