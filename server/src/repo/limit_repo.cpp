/*
 * Keeps one row per failed sign-in of an account from a client. count_since counts a time window,
 * add and remove let a recorded failure be taken back by its row id, clear empties one
 * account-client pair, and purge_before trims old rows for everyone.
 */
#include "repo/limit_repo.hpp"

#include <tuple>

namespace quillara::repo {

FailureCount SignInFailureRepo::count_since(const std::string& user_id, const std::string& client,
                                            const std::string& since) {
  // COUNT(*) always yields one row; MIN(at) is NULL when nothing matches, which becomes an empty
  // `oldest`.
  const auto row = conn_.query_one<std::tuple<std::int64_t, std::optional<std::string>>>(
      "SELECT COUNT(*), MIN(at) FROM sign_in_failures WHERE user_id = ? AND client = ? AND at >= "
      "?",
      user_id, client, since);
  if (!row) {
    // An empty result gives count 0 and no oldest.
    return {};
  }
  return {std::get<0>(*row), std::get<1>(*row)};
}

std::int64_t SignInFailureRepo::add(const SignInFailureRow& row) {
  conn_.run("INSERT INTO sign_in_failures (user_id, client, at) VALUES (?,?,?)", row.user_id,
            row.client, row.at);
  // The rowid is read right after the INSERT, before any other statement can change it.
  return conn_.last_insert_rowid();
}

void SignInFailureRepo::remove(std::int64_t id) {
  conn_.run("DELETE FROM sign_in_failures WHERE id = ?", id);
}

void SignInFailureRepo::clear(const std::string& user_id, const std::string& client) {
  conn_.run("DELETE FROM sign_in_failures WHERE user_id = ? AND client = ?", user_id, client);
}

void SignInFailureRepo::purge_before(const std::string& before) {
  // The strict < keeps a failure stamped exactly `before`, in line with count_since's >= since.
  conn_.run("DELETE FROM sign_in_failures WHERE at < ?", before);
}

}  // namespace quillara::repo
