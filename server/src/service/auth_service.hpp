#pragma once
// Sign-in, token renewal and sign-out, password reset and change, and resolving a bearer token
// to its caller.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "core/rate_limiter.hpp"
#include "db/database.hpp"
#include "options.hpp"
#include "service/hash_gate.hpp"
#include "service/two_factor.hpp"

namespace quillara::service {

struct IssuedTokens {
  std::string access_token;
  std::string expires_at;
  std::string refresh_token;
};

struct LoginResult {
  nlohmann::json reply;
  IssuedTokens tokens;
};

class AuthService {
 public:
  AuthService(db::Database& db, const Clock& clock, const Options& options);

  // `client` identifies the caller's connection for rate limiting. An account with two-step
  // sign-in also needs `otp` (an authenticator or recovery code): 401 `otp_required` without
  // one, `otp_invalid` for a wrong one; wrong codes count as failed sign-ins.
  LoginResult login(const std::string& email, const std::string& password,
                    const std::string& client, const std::string& otp = "");
  IssuedTokens refresh(const std::string& refresh_token);
  void logout(const std::optional<std::string>& access_token,
              const std::optional<std::string>& refresh_token);
  std::optional<Principal> authenticate(const std::string& access_token);

  // Writes a reset mail when the address belongs to an account; says nothing either way.
  void forgot(const std::string& email, const std::string& client, const std::string& public_url);
  void reset(const std::string& token, const std::string& new_password);
  void change_password(const Principal& who, const std::string& current, const std::string& next);
  nlohmann::json me(const Principal& who);

  // Two-step sign-in of the caller (see TwoFactor). Wrong confirmation codes are limited like
  // failed sign-ins.
  Enrolment enroll_two_factor(const Principal& who);
  std::vector<std::string> confirm_two_factor(const Principal& who, const std::string& code);
  void disable_two_factor(const Principal& who);

  // Both pass through the hash gate (503 when it stays full).
  std::string hash(const std::string& password);
  bool verify(const std::string& stored_hash, const std::string& password);

 private:
  IssuedTokens issue(db::Connection& conn, const std::string& session_id);
  nlohmann::json session_json(db::Connection& conn, const std::string& user_id);

  db::Database& db_;
  const Clock& clock_;
  const Options& options_;
  RateLimiter login_failures_;
  RateLimiter reset_requests_;
  HashGate hash_gate_;
  TwoFactor two_factor_;
  std::string dummy_hash_;  // verified against for unknown addresses, so timing says nothing
};

void check_new_password(const std::string& password);

}  // namespace quillara::service
