#pragma once
// Sign-in, token renewal and sign-out, password reset and change, and resolving a bearer token
// to its caller.
#include <optional>
#include <string>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "core/rate_limiter.hpp"
#include "db/database.hpp"
#include "options.hpp"
#include "records/auth.hpp"
#include "service/hash_gate.hpp"
#include "service/two_factor.hpp"

namespace quillara::service {

class AuthService {
 public:
  AuthService(db::Database& db, const Clock& clock, const Options& options);

  // `client` identifies the caller's connection for rate limiting. An account with two-step
  // sign-in also needs `otp` (an authenticator or recovery code): 401 `otp_required` without
  // one, `otp_invalid` for a wrong one; wrong codes count as failed sign-ins.
  records::SignIn login(const records::LoginRequest& request, const std::string& client);
  // Exchanges a refresh token (from the body or the cookie) for new tokens.
  records::Tokens refresh(const records::RefreshRequest& request);
  void logout(const std::optional<std::string>& access_token,
              const std::optional<std::string>& refresh_token);
  std::optional<Principal> authenticate(const std::string& access_token);

  // Writes a reset mail when the address belongs to an account; says nothing either way.
  void forgot(const records::ForgotRequest& request, const std::string& client,
              const std::string& public_url);
  void reset(const records::ResetRequest& request);
  void change_password(const Principal& who, const records::PasswordChange& change);
  records::Session me(const Principal& who);

  // Two-step sign-in of the caller (see TwoFactor). Wrong confirmation codes are limited like
  // failed sign-ins.
  records::Enrolment enroll_two_factor(const Principal& who);
  records::RecoveryCodes confirm_two_factor(const Principal& who,
                                            const records::TwoFactorCode& code);
  void disable_two_factor(const Principal& who);

  // Both pass through the hash gate (503 when it stays full).
  // `client` is the caller's address when known: one client may hold only a share of the
  // hashing slots (see HashGate).
  std::string hash(const std::string& password, const std::string& client = "");
  bool verify(const std::string& stored_hash, const std::string& password,
              const std::string& client = "");

 private:
  records::Tokens issue(db::Connection& conn, const std::string& session_id);
  // Counts one attempt of a real account from `client` in the database, in one step with the
  // check; 429 when the account has reached the limit from there. Returns the counted row.
  std::int64_t count_account_attempt(const std::string& user_id, const std::string& client,
                                     const char* message);
  void forget_account_attempt(std::int64_t id);
  void clear_account_attempts(const std::string& user_id, const std::string& client);
  records::Session session(db::Connection& conn, const std::string& user_id);

  db::Database& db_;
  const Clock& clock_;
  const Options& options_;
  // Sign-ins for addresses without an account, per client and address (real accounts are
  // counted in the database), and failed sign-ins per client whatever the address.
  RateLimiter login_failures_;
  RateLimiter client_failures_;
  RateLimiter reset_requests_;
  RateLimiter client_resets_;
  HashGate hash_gate_;
  TwoFactor two_factor_;
  std::string dummy_hash_;  // verified against for unknown addresses, so timing says nothing
};

void check_new_password(const std::string& password);

}  // namespace quillara::service
