/*
 * Reads and writes user accounts, their workspace memberships and guardian-to-learner links.
 * from_row builds rows by brace initialisation from columns taken by position, so the SELECT in
 * one and the memberships query must list columns in the order of the struct fields. insert also
 * turns book grants waiting on the account's email into enrolments.
 */
#include "repo/user_repo.hpp"

namespace quillara::repo {

UserRow UserRow::from_row(const db::Statement& st) {
  // The fields run in column order: id, email, display name, nullable avatar, locale, three flags,
  // password hash, creation time.
  return {st.text(0),    st.text(1),    st.text(2),    st.optional_text(3), st.text(4),
          st.boolean(5), st.boolean(6), st.boolean(7), st.text(8),          st.text(9)};
}

MembershipRow MembershipRow::from_row(const db::Statement& st) {
  // The order follows the memberships SELECT: tenant id, tenant name, kind, role, since,
  // proof_reader.
  return {st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.boolean(5)};
}

// `where` is pasted into the SQL text and only `value` is bound; by_email and by_id pass fixed
// literals.
std::optional<UserRow> UserRepo::one(const char* where, const std::string& value) {
  return conn_.query_one<UserRow>(
      std::string("SELECT id, email, display_name, avatar_url, locale, minor, two_factor, "
                  "must_change_password, password_hash, created_at FROM users WHERE ") +
          where,
      value);
}

std::optional<UserRow> UserRepo::by_email(const std::string& email) {
  return one("email = ?", email);
}

std::optional<UserRow> UserRepo::by_id(const std::string& id) { return one("id = ?", id); }

std::vector<MembershipRow> UserRepo::memberships(const std::string& user_id) {
  // The inner join drops memberships whose tenant row is missing. The oldest membership comes
  // first, with tenant id breaking ties.
  return conn_.query_all<MembershipRow>(
      "SELECT m.tenant_id, t.name, t.kind, m.role, m.since, m.proof_reader FROM memberships m "
      "JOIN tenants t ON t.id = m.tenant_id WHERE m.user_id = ? ORDER BY m.since, m.tenant_id",
      user_id);
}

void UserRepo::set_password(const std::string& user_id, const std::string& hash, bool must_change) {
  // The hash and the must-change flag are written in one statement, so neither is ever updated
  // without the other.
  conn_.run("UPDATE users SET password_hash = ?, must_change_password = ? WHERE id = ?", hash,
            must_change, user_id);
}

void UserRepo::set_display_name(const std::string& user_id, const std::string& name) {
  conn_.run("UPDATE users SET display_name = ? WHERE id = ?", name, user_id);
}

void UserRepo::set_locale(const std::string& user_id, const std::string& locale) {
  conn_.run("UPDATE users SET locale = ? WHERE id = ?", locale, user_id);
}

void UserRepo::set_avatar(const std::string& user_id, const std::optional<std::string>& url) {
  conn_.run("UPDATE users SET avatar_url = ? WHERE id = ?", url, user_id);
}

void UserRepo::anonymise(const std::string& user_id, const std::string& email) {
  // Identifying fields are overwritten in place and the password hash is replaced by a fixed
  // string. The row, its id and created_at remain, so rows that point at the user stay linked. The
  // replacement email is supplied by the caller.
  conn_.run(
      "UPDATE users SET email = ?, display_name = 'Deleted user', avatar_url = NULL, "
      "minor = 0, two_factor = 0, must_change_password = 0, password_hash = '!', locale = 'en' "
      "WHERE id = ?",
      email, user_id);
}

void UserRepo::insert(const UserRow& u) {
  conn_.run(
      "INSERT INTO users (id, email, display_name, avatar_url, locale, minor, two_factor, "
      "must_change_password, password_hash, created_at) VALUES (?,?,?,?,?,?,?,?,?,?)",
      u.id, u.email, u.display_name, u.avatar_url, u.locale, u.minor, u.two_factor,
      u.must_change_password, u.password_hash, u.created_at);
  // Books given to the address before the account existed.
  conn_.run(
      "INSERT OR IGNORE INTO enrollments (user_id, book_id, tenant_id, created_at) "
      "SELECT ?1, book_id, NULL, ?2 FROM book_grants WHERE email = ?3",
      u.id, u.created_at, u.email);
}

void UserRepo::add_membership(const std::string& user_id, const std::string& tenant_id,
                              const std::string& role, const std::string& since) {
  // proof_reader is not set here, so the column's default applies.
  conn_.run("INSERT INTO memberships (user_id, tenant_id, role, since) VALUES (?,?,?,?)", user_id,
            tenant_id, role, since);
}

bool UserRepo::set_proof_reader(const std::string& user_id, const std::string& tenant_id, bool on) {
  // Only learner memberships can be flagged. SQLite counts matched rows even when the value is
  // unchanged, so the result is false only when the user has no learner membership in that tenant.
  conn_.run(
      "UPDATE memberships SET proof_reader = ? WHERE user_id = ? AND tenant_id = ? "
      "AND role = 'learner'",
      on, user_id, tenant_id);
  return conn_.changes() > 0;
}

void UserRepo::link_learner(const std::string& guardian_id, const std::string& learner_id,
                            const std::string& kind) {
  // A plain insert, so any constraint on the table decides what happens with duplicate links.
  conn_.run("INSERT INTO learner_links (guardian_id, learner_id, kind) VALUES (?,?,?)", guardian_id,
            learner_id, kind);
}

}  // namespace quillara::repo
