#pragma once
// What an account's copy and its deletion reach: every column that names the user, and the
// person's part of conversations shared with others; and what the account holds of its own:
// registered devices and uploads.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/account.hpp"

namespace quillara::repo {

// A column of another table that names a user, with its table.
struct UserReference {
  std::string table;
  std::string column;
};

class AccountRepo {
 public:
  explicit AccountRepo(db::Connection& conn) : conn_(conn) {}

  // Every column declared as a reference to users(id), read from the schema itself so tables
  // added later are covered without a change here, followed by the running totals of the
  // answers, which name learners by id without declaring it (they are kept by triggers on
  // `answers`, so they come last: deleting the answers first keeps the shared totals right).
  std::vector<UserReference> user_references();
  // The rows whose `ref` column is the user, every column, each as an object of column names
  // (the shape is the table's own). Stops when `on_row` answers false; false then.
  bool each_row(const UserReference& ref, const std::string& user_id,
                const std::function<bool(nlohmann::json)>& on_row);
  // Deletes the rows whose `ref` column is the user.
  void delete_rows(const UserReference& ref, const std::string& user_id);
  // Forgets what is kept under the person's address: mail written to it, books given to it.
  void forget_address(const std::string& email);
  // Takes the user out of every conversation: their messages and memberships go, conversations
  // nobody is left in go with them, the others keep theirs (and their own messages).
  void leave_conversations(const std::string& user_id);
  // The name of a workspace whose last owner (or administrator) the user is, if any.
  std::optional<std::string> last_owned_workspace(const std::string& user_id);

  // Whether `path` (under /media/) is a file the user uploaded.
  bool is_own_upload(const std::string& user_id, const std::string& path);

  // The user's registered devices, oldest first.
  std::vector<records::PushSubscription> push_subscriptions(const std::string& user_id);
  int push_subscription_count(const std::string& user_id);
  std::optional<std::string> push_subscription_id(const std::string& user_id,
                                                  const std::string& endpoint);
  void insert_push_subscription(const std::string& user_id, const records::PushSubscription& s);
  // Refreshes a registered device's kind, label and time.
  void update_push_subscription(const records::PushSubscription& s);
  // False when the user has no such device.
  bool remove_push_subscription(const std::string& user_id, const std::string& id);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
