#pragma once
// A user's notification inbox.
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/notification.hpp"

namespace quillara::repo {

class NotificationRepo {
 public:
  explicit NotificationRepo(db::Connection& conn) : conn_(conn) {}
  // Newest first.
  std::vector<records::Notification> list(const std::string& user_id, int limit);
  // False when the notification is not the user's.
  bool mark_read(const std::string& user_id, const std::string& id, const std::string& now);
  void mark_all_read(const std::string& user_id, const std::string& now);
  void insert(const std::string& id, const std::string& user_id, const std::string& kind,
              const std::string& title, const std::string& body, const std::string& link,
              const std::string& created_at);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
