/*
 * Stores sign-in sessions, the hashed access and refresh tokens that belong to them, and password
 * reset tokens, and looks each up by hash. A token lookup joins the token to its session and user,
 * so it reports revocation and the must-change-password flag in one query. Refresh and reset
 * tokens are single use: the use calls stamp used_at only while it is NULL and report whether this
 * call did so. Revoking a session stamps it and deletes its access tokens. Its refresh tokens
 * remain, and a lookup then shows the session as revoked.
 */
#include "repo/session_repo.hpp"

namespace quillara::repo {

void SessionRepo::create_session(const std::string& id, const std::string& user_id,
                                 const std::string& now) {
  conn_.run("INSERT INTO sessions (id, user_id, created_at) VALUES (?,?,?)", id, user_id, now);
}

void SessionRepo::add_access_token(const std::string& hash, const std::string& session_id,
                                   const std::string& expires_at) {
  conn_.run("INSERT INTO access_tokens (token_hash, session_id, expires_at) VALUES (?,?,?)", hash,
            session_id, expires_at);
}

void SessionRepo::add_refresh_token(const std::string& hash, const std::string& session_id,
                                    const std::string& expires_at) {
  conn_.run("INSERT INTO refresh_tokens (token_hash, session_id, expires_at) VALUES (?,?,?)", hash,
            session_id, expires_at);
}

// Columns are read by position, so their order must match the SELECT built in token: session,
// user, expiry, used time, revoked flag, must-change-password flag.
TokenRow TokenRow::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1), st.text(2), st.optional_text(3), st.boolean(4), st.boolean(5)};
}

// Positions follow the SELECT in reset: user, expiry, used time.
ResetRow ResetRow::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1), st.optional_text(2)};
}

// `table` is pasted into the SQL text, and its name decides whether used_at is read. For access
// tokens a literal NULL fills that column, so they always report no used time.
std::optional<TokenRow> SessionRepo::token(const char* table, const std::string& hash) {
  const bool refresh = std::string(table) == "refresh_tokens";
  return conn_.query_one<TokenRow>(
      std::string("SELECT t.session_id, s.user_id, t.expires_at, ") +
          (refresh ? "t.used_at" : "NULL") +
          ", s.revoked_at IS NOT NULL, u.must_change_password FROM " + table +
          " t JOIN sessions s ON s.id = t.session_id JOIN users u ON u.id = s.user_id"
          " WHERE t.token_hash = ?",
      hash);
}

std::optional<TokenRow> SessionRepo::access_token(const std::string& hash) {
  return token("access_tokens", hash);
}

std::optional<TokenRow> SessionRepo::refresh_token(const std::string& hash) {
  return token("refresh_tokens", hash);
}

bool SessionRepo::use_refresh_token(const std::string& hash, const std::string& now) {
  // The used_at IS NULL test lets only the first caller succeed. A second use, or a hash that is
  // not stored, changes no row and returns false.
  conn_.run("UPDATE refresh_tokens SET used_at = ? WHERE token_hash = ? AND used_at IS NULL", now,
            hash);
  return conn_.changes() == 1;
}

void SessionRepo::revoke_session(const std::string& session_id, const std::string& now) {
  // Only the first revocation time is kept, but the session's access tokens are deleted on every
  // call, so none of them resolves afterwards.
  conn_.run("UPDATE sessions SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL", now,
            session_id);
  conn_.run("DELETE FROM access_tokens WHERE session_id = ?", session_id);
}

void SessionRepo::revoke_all_sessions(const std::string& user_id, const std::string& now) {
  // Access tokens are removed for every session of the user, including sessions that were already
  // revoked.
  conn_.run(
      "DELETE FROM access_tokens WHERE session_id IN (SELECT id FROM sessions WHERE user_id = ?)",
      user_id);
  conn_.run("UPDATE sessions SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL", now,
            user_id);
}

void SessionRepo::revoke_other_sessions(const std::string& user_id,
                                        const std::string& keep_session_id,
                                        const std::string& now) {
  // keep_session_id is excluded in both statements, so the caller's own session and its access
  // tokens survive.
  conn_.run(
      "DELETE FROM access_tokens WHERE session_id IN "
      "(SELECT id FROM sessions WHERE user_id = ? AND id <> ?)",
      user_id, keep_session_id);
  conn_.run(
      "UPDATE sessions SET revoked_at = ? WHERE user_id = ? AND id <> ? AND revoked_at IS NULL",
      now, user_id, keep_session_id);
}

void SessionRepo::purge_expired_access_tokens(const std::string& now) {
  // The comparison is on text, so expires_at and now must use the same timestamp format for the
  // order to hold.
  conn_.run("DELETE FROM access_tokens WHERE expires_at < ?", now);
}

void SessionRepo::add_reset(const std::string& hash, const std::string& user_id,
                            const std::string& expires_at) {
  conn_.run("INSERT INTO password_resets (token_hash, user_id, expires_at) VALUES (?,?,?)", hash,
            user_id, expires_at);
}

std::optional<ResetRow> SessionRepo::reset(const std::string& hash) {
  // Returns the row even when it has expired or been used; the caller checks expires_at and
  // used_at.
  return conn_.query_one<ResetRow>(
      "SELECT user_id, expires_at, used_at FROM password_resets WHERE token_hash = ?", hash);
}

bool SessionRepo::use_reset(const std::string& hash, const std::string& now) {
  // As with refresh tokens, only the first use changes a row, and later calls return false.
  conn_.run("UPDATE password_resets SET used_at = ? WHERE token_hash = ? AND used_at IS NULL", now,
            hash);
  return conn_.changes() == 1;
}

void SessionRepo::use_all_resets(const std::string& user_id, const std::string& now) {
  // Stamps every unused reset of the user, so a later use_reset on any of them returns false.
  conn_.run("UPDATE password_resets SET used_at = ? WHERE user_id = ? AND used_at IS NULL", now,
            user_id);
}

}  // namespace quillara::repo
