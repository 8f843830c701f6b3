/*
 * Builds the sign-in and account replies from repository rows and reads the bodies of the auth
 * requests. User and Membership copy only the listed fields of their rows. Session and SignIn nest
 * those into one reply object, and each from_body reads its fields through http::Body.
 */
#include "records/auth.hpp"

#include "records/common.hpp"

namespace quillara::records {

using nlohmann::json;

User User::of(const repo::UserRow& row) {
  return {row.id,    row.email,      row.display_name,         row.avatar_url, row.locale,
          row.minor, row.two_factor, row.must_change_password, row.created_at};
}

void to_json(json& j, const User& u) {
  j = {{"id", u.id},
       {"email", u.email},
       {"display_name", u.display_name},
       {"avatar_url", or_null(u.avatar_url)},
       {"locale", u.locale},
       {"minor", u.minor},
       {"two_factor", u.two_factor},
       {"must_change_password", u.must_change_password},
       {"created_at", u.created_at}};
}

Membership Membership::of(const repo::MembershipRow& row) {
  return {row.tenant_id, row.tenant_name, row.tenant_kind, row.role, row.since};
}

void to_json(json& j, const Session& s) {
  // The first membership is the active one. With no memberships, the tenant id is an empty string
  // and the role is null.
  const bool none = s.memberships.empty();
  j = {{"user", s.user},
       {"memberships", s.memberships},
       {"active_tenant_id", none ? json("") : json(s.memberships.front().tenant_id)},
       {"active_role", none ? json(nullptr) : json(s.memberships.front().role)}};
}

void to_json(json& j, const SignIn& s) {
  j = s.session;
  // update adds the token fields at the top level beside user and memberships. The keys do not
  // overlap, so nothing is overwritten.
  j.update(json(s.tokens));
}

LoginRequest LoginRequest::from_body(const http::Body& body) {
  LoginRequest out;
  out.email = body.required_string("email", 254);
  out.password = body.required_string("password", 1000);
  // A missing otp becomes an empty string, so callers test for empty rather than for an optional.
  out.otp = body.optional_string("otp", 40).value_or("");
  return out;
}

RefreshRequest RefreshRequest::from_body(const http::Body& body) {
  // A missing refresh_token gives an empty string instead of a 400, unlike the required fields
  // elsewhere.
  return {body.optional_string("refresh_token", 200).value_or("")};
}

ForgotRequest ForgotRequest::from_body(const http::Body& body) {
  return {body.required_string("email", 254)};
}

ResetRequest ResetRequest::from_body(const http::Body& body) {
  ResetRequest out;
  out.token = body.required_string("token", 200);
  out.new_password = body.required_string("new_password", 1000);
  return out;
}

PasswordChange PasswordChange::from_body(const http::Body& body) {
  PasswordChange out;
  out.current_password = body.required_string("current_password", 1000);
  out.new_password = body.required_string("new_password", 1000);
  return out;
}

TwoFactorCode TwoFactorCode::from_body(const http::Body& body) {
  return {body.required_string("code", 20)};
}

// Column 0 is the sealed secret and column 1 is the last accepted step.
SealedSecret SealedSecret::from_row(const db::Statement& st) { return {st.text(0), st.int64(1)}; }

// "ok" is always true, and the codes sit beside it.
void to_json(json& j, const RecoveryCodes& r) { j = {{"ok", true}, {"recovery_codes", r.codes}}; }

}  // namespace quillara::records
