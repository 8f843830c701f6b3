/*
 * Keeps one two_factor row per user. put_pending creates it unconfirmed, confirm turns two-step
 * sign-in on, and remove deletes it. advance and use_recovery_code are each a single conditional
 * UPDATE whose changes() count decides success, so the check and the write happen in one
 * statement.
 */
#include "repo/two_factor_repo.hpp"

namespace quillara::repo {

std::optional<records::SealedSecret> TwoFactorRepo::secret(const std::string& user_id,
                                                           bool confirmed) {
  return conn_.query_one<records::SealedSecret>(
      "SELECT secret_box, last_step FROM two_factor WHERE user_id = ? AND confirmed = ?", user_id,
      confirmed);
}

void TwoFactorRepo::put_pending(const std::string& user_id, const std::string& secret_box,
                                const std::string& now) {
  // Upsert on user_id: a new secret replaces the old one, and last_step returns to 0, so steps
  // accepted under the old secret no longer block codes from the new one.
  conn_.run(
      "INSERT INTO two_factor (user_id, secret_box, confirmed, last_step, created_at) "
      "VALUES (?, ?, 0, 0, ?) ON CONFLICT (user_id) DO UPDATE SET secret_box = "
      "excluded.secret_box, "
      "last_step = 0, created_at = excluded.created_at",
      user_id, secret_box, now);
}

void TwoFactorRepo::confirm(const std::string& user_id, std::int64_t step,
                            const std::vector<std::string>& code_hashes) {
  // Storing the confirming code's step makes advance refuse that same code afterwards.
  conn_.run("UPDATE two_factor SET confirmed = 1, last_step = ? WHERE user_id = ?", step, user_id);
  conn_.run("UPDATE users SET two_factor = 1 WHERE id = ?", user_id);
  // Old recovery codes are deleted before the new ones are inserted, so only the new set remains;
  // an empty list leaves the user with none.
  conn_.run("DELETE FROM recovery_codes WHERE user_id = ?", user_id);
  for (const auto& hash : code_hashes) {
    conn_.run("INSERT INTO recovery_codes (user_id, code_hash) VALUES (?, ?)", user_id, hash);
  }
}

void TwoFactorRepo::remove(const std::string& user_id) {
  conn_.run("DELETE FROM two_factor WHERE user_id = ?", user_id);
  conn_.run("DELETE FROM recovery_codes WHERE user_id = ?", user_id);
  conn_.run("UPDATE users SET two_factor = 0 WHERE id = ?", user_id);
}

bool TwoFactorRepo::advance(const std::string& user_id, std::int64_t step) {
  // Strict less-than means a step equal to or older than the stored one changes no row. Example:
  // with last_step 100, advance(100) returns false, and advance(101) returns true and stores 101.
  conn_.run("UPDATE two_factor SET last_step = ? WHERE user_id = ? AND last_step < ?", step,
            user_id, step);
  return conn_.changes() == 1;
}

bool TwoFactorRepo::use_recovery_code(const std::string& user_id, const std::string& code_hash,
                                      const std::string& now) {
  // used_at IS NULL makes each code single-use: a second call with the same hash updates nothing
  // and returns false.
  conn_.run(
      "UPDATE recovery_codes SET used_at = ? WHERE user_id = ? AND code_hash = ? AND used_at IS "
      "NULL",
      now, user_id, code_hash);
  return conn_.changes() == 1;
}

}  // namespace quillara::repo
