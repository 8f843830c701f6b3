/*
 * Reads and updates a user's notifications. Every read or update is narrowed to the given user_id.
 * Lists come back newest first, and read marks are timestamps supplied by the caller.
 */
#include "repo/notification_repo.hpp"

namespace quillara::repo {

std::vector<records::Notification> NotificationRepo::list(const std::string& user_id, int limit) {
  // Ties on created_at fall back to id, so rows sharing a timestamp keep a fixed order and the
  // limit cuts the same rows each time.
  return conn_.query_all<records::Notification>(
      "SELECT id, kind, title, body, link, created_at, read_at FROM notifications "
      "WHERE user_id = ? ORDER BY created_at DESC, id DESC LIMIT ?",
      user_id, limit);
}

bool NotificationRepo::mark_read(const std::string& user_id, const std::string& id,
                                 const std::string& now) {
  // COALESCE keeps the first read time, so a notification that is already read keeps its old
  // read_at but still counts as one changed row.
  conn_.run("UPDATE notifications SET read_at = COALESCE(read_at, ?) WHERE id = ? AND user_id = ?",
            now, id, user_id);
  // A missing id, or one that belongs to another user, matches no row, so changes() is 0 and the
  // call returns false.
  return conn_.changes() == 1;
}

void NotificationRepo::mark_all_read(const std::string& user_id, const std::string& now) {
  // Only unread rows are stamped, so earlier read times survive.
  conn_.run("UPDATE notifications SET read_at = ? WHERE user_id = ? AND read_at IS NULL", now,
            user_id);
}

void NotificationRepo::insert(const std::string& id, const std::string& user_id,
                              const std::string& kind, const std::string& title,
                              const std::string& body, const std::string& link,
                              const std::string& created_at) {
  conn_.run(
      "INSERT INTO notifications (id, user_id, kind, title, body, link, created_at) "
      "VALUES (?,?,?,?,?,?,?)",
      id, user_id, kind, title, body, link, created_at);
}

}  // namespace quillara::repo
