#pragma once
// What an account's copy and its deletion reach: every column that names the user, and the
// person's part of conversations shared with others.
#include <memory>
#include <string>
#include <vector>

#include "db/database.hpp"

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
  // The rows whose `ref` column is the user, every column.
  std::unique_ptr<db::Statement> select_rows(const UserReference& ref, const std::string& user_id);
  // Deletes the rows whose `ref` column is the user.
  void delete_rows(const UserReference& ref, const std::string& user_id);
  // Forgets what is kept under the person's address: mail written to it, books given to it.
  void forget_address(const std::string& email);
  // Takes the user out of every conversation: their messages and memberships go, conversations
  // nobody is left in go with them, the others keep theirs (and their own messages).
  void leave_conversations(const std::string& user_id);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
