#pragma once
// Counters of abuse limits that must survive any amount of other traffic: failed sign-ins of
// real accounts per client.
#include <cstdint>
#include <optional>
#include <string>

#include "db/database.hpp"

namespace quillara::repo {

struct SignInFailureRow {
  std::string user_id;
  std::string client;
  std::string at;
};

struct FailureCount {
  std::int64_t count = 0;
  std::optional<std::string> oldest;  // the oldest counted failure, when any
};

class SignInFailureRepo {
 public:
  explicit SignInFailureRepo(db::Connection& conn) : conn_(conn) {}
  // Failures of the account from the client at or after `since`.
  FailureCount count_since(const std::string& user_id, const std::string& client,
                           const std::string& since);
  // Returns the new row's id, so an attempt that was never made can be taken back.
  std::int64_t add(const SignInFailureRow& row);
  void remove(std::int64_t id);
  void clear(const std::string& user_id, const std::string& client);
  // Drops failures older than `before` (they no longer count for anybody).
  void purge_before(const std::string& before);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
