#pragma once
// Two-step sign-in: authenticator secrets sealed with the server's key, one-time recovery
// codes kept as hashes, and the check a sign-in passes after the password.
#include <cstdint>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/auth.hpp"

namespace quillara::service {

inline constexpr int kRecoveryCodes = 10;

class TwoFactor {
 public:
  // `key`: the 32 raw bytes that seal the secrets.
  explicit TwoFactor(std::string key) : key_(std::move(key)) {}

  // A new secret waiting for its first code; replaces an unconfirmed one. 409 while two-step
  // sign-in is on.
  records::Enrolment enroll(db::Connection& conn, const std::string& user_id,
                            const std::string& email, const std::string& now_iso);
  // Turns two-step sign-in on with the first code of the pending secret and returns the new
  // recovery codes, which are never shown again. 400 `otp_invalid` for a wrong code, 409 with
  // nothing pending.
  std::vector<std::string> confirm(db::Connection& conn, const std::string& user_id,
                                   const std::string& code, std::int64_t unix_now);
  void disable(db::Connection& conn, const std::string& user_id);
  // A sign-in's second step: a current authenticator code not used before, or an unused
  // recovery code (used up by this call).
  bool check(db::Connection& conn, const std::string& user_id, const std::string& code,
             std::int64_t unix_now, const std::string& now_iso);

 private:
  std::string secret_of(db::Connection& conn, const std::string& user_id, bool confirmed,
                        std::int64_t& last_step);
  std::string key_;
};

// Reads "xxxxx-xxxxx" codes the way they were given out: case, blanks and hyphens ignored.
std::string normalise_recovery_code(const std::string& code);

}  // namespace quillara::service
