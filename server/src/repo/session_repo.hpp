#pragma once
// Sessions with their access and refresh tokens (kept as hashes only) and password-reset links.
#include <optional>
#include <string>

#include "db/database.hpp"

namespace quillara::repo {

struct TokenRow {
  std::string session_id;
  std::string user_id;
  std::string expires_at;
  std::optional<std::string> used_at;  // refresh tokens: when it was exchanged
  bool session_revoked = false;
  bool must_change_password = false;  // of the session's user

  static TokenRow from_row(const db::Statement& st);
};

struct ResetRow {
  std::string user_id;
  std::string expires_at;
  std::optional<std::string> used_at;

  static ResetRow from_row(const db::Statement& st);
};

class SessionRepo {
 public:
  explicit SessionRepo(db::Connection& conn) : conn_(conn) {}

  void create_session(const std::string& id, const std::string& user_id, const std::string& now);
  void add_access_token(const std::string& hash, const std::string& session_id,
                        const std::string& expires_at);
  void add_refresh_token(const std::string& hash, const std::string& session_id,
                         const std::string& expires_at);
  std::optional<TokenRow> access_token(const std::string& hash);
  std::optional<TokenRow> refresh_token(const std::string& hash);
  // Marks a refresh token used; false when it already was (it can be exchanged only once).
  bool use_refresh_token(const std::string& hash, const std::string& now);
  void revoke_session(const std::string& session_id, const std::string& now);
  void revoke_all_sessions(const std::string& user_id, const std::string& now);
  void revoke_other_sessions(const std::string& user_id, const std::string& keep_session_id,
                             const std::string& now);
  void purge_expired_access_tokens(const std::string& now);

  void add_reset(const std::string& hash, const std::string& user_id,
                 const std::string& expires_at);
  std::optional<ResetRow> reset(const std::string& hash);
  bool use_reset(const std::string& hash, const std::string& now);
  // Marks every unused reset link of the user used.
  void use_all_resets(const std::string& user_id, const std::string& now);

 private:
  std::optional<TokenRow> token(const char* table, const std::string& hash);
  db::Connection& conn_;
};

}  // namespace quillara::repo
