#pragma once
// Signing in and the signed-in user: the user record and their workspaces as /auth/* and /me
// return them, the tokens of a session, two-step sign-in, and the bodies of these requests.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "http/body.hpp"
#include "repo/user_repo.hpp"

namespace quillara::records {

// The user as they see themselves; secrets stay out.
struct User {
  std::string id;
  std::string email;
  std::string display_name;
  std::optional<std::string> avatar_url;
  std::string locale;
  bool minor = false;
  bool two_factor = false;
  bool must_change_password = false;
  std::string created_at;

  static User of(const repo::UserRow& row);
};

void to_json(nlohmann::json& j, const User& u);

struct Membership {
  std::string tenant_id;
  std::string tenant_name;
  std::string tenant_kind;
  std::string role;
  std::string since;

  static Membership of(const repo::MembershipRow& row);
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Membership, tenant_id, tenant_name, tenant_kind, role, since)

// The signed-in user and their workspaces; the first (oldest) is the one a session starts in.
struct Session {
  User user;
  std::vector<Membership> memberships;
};

void to_json(nlohmann::json& j, const Session& s);

struct Tokens {
  std::string access_token;
  std::string expires_at;
  std::string refresh_token;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Tokens, access_token, expires_at, refresh_token)

// A sign-in's reply: the session with its tokens beside it.
struct SignIn {
  Session session;
  Tokens tokens;
};

void to_json(nlohmann::json& j, const SignIn& s);

struct LoginRequest {
  std::string email;
  std::string password;
  std::string otp;  // empty when not given

  static LoginRequest from_body(const http::Body& body);
};

// A refresh token in the body; the browser edition sends none and relies on its cookie.
struct RefreshRequest {
  std::string refresh_token;

  static RefreshRequest from_body(const http::Body& body);
};

struct ForgotRequest {
  std::string email;

  static ForgotRequest from_body(const http::Body& body);
};

struct ResetRequest {
  std::string token;
  std::string new_password;

  static ResetRequest from_body(const http::Body& body);
};

struct PasswordChange {
  std::string current_password;
  std::string new_password;

  static PasswordChange from_body(const http::Body& body);
};

// A new authenticator secret waiting for its first code.
struct Enrolment {
  std::string secret_base32;
  std::string otpauth_uri;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Enrolment, secret_base32, otpauth_uri)

struct TwoFactorCode {
  std::string code;

  static TwoFactorCode from_body(const http::Body& body);
};

// A user's authenticator secret as stored: sealed with the server's key.
struct SealedSecret {
  std::string secret_box;
  std::int64_t last_step = 0;  // the newest authenticator step accepted

  static SealedSecret from_row(const db::Statement& st);
};

// The recovery codes given out when two-step sign-in is turned on; never shown again.
struct RecoveryCodes {
  std::vector<std::string> codes;
};

void to_json(nlohmann::json& j, const RecoveryCodes& r);

}  // namespace quillara::records
