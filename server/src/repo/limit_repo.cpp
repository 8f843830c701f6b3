#include "repo/limit_repo.hpp"

namespace quillara::repo {

FailureCount SignInFailureRepo::count_since(const std::string& user_id, const std::string& client,
                                            const std::string& since) {
  auto st = conn_.prepare(
      "SELECT COUNT(*), MIN(at) FROM sign_in_failures WHERE user_id = ? AND client = ? AND at >= "
      "?");
  st->bind(1, user_id).bind(2, client).bind(3, since);
  FailureCount out;
  if (st->step()) {
    out.count = st->int64(0);
    out.oldest = st->optional_text(1);
  }
  return out;
}

std::int64_t SignInFailureRepo::add(const SignInFailureRow& row) {
  conn_.run("INSERT INTO sign_in_failures (user_id, client, at) VALUES (?,?,?)", row.user_id,
            row.client, row.at);
  return conn_.last_insert_rowid();
}

void SignInFailureRepo::remove(std::int64_t id) {
  conn_.run("DELETE FROM sign_in_failures WHERE id = ?", id);
}

void SignInFailureRepo::clear(const std::string& user_id, const std::string& client) {
  conn_.run("DELETE FROM sign_in_failures WHERE user_id = ? AND client = ?", user_id, client);
}

void SignInFailureRepo::purge_before(const std::string& before) {
  conn_.run("DELETE FROM sign_in_failures WHERE at < ?", before);
}

}  // namespace quillara::repo
