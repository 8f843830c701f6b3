#pragma once
// Users, their memberships in workspaces, and parent/coach links.
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace quillara::repo {

struct UserRow {
  std::string id;
  std::string email;
  std::string display_name;
  std::optional<std::string> avatar_url;
  std::string locale = "en";
  bool minor = false;
  bool two_factor = false;
  bool must_change_password = false;
  std::string password_hash;
  std::string created_at;

  // Columns in this order.
  static UserRow from_row(const db::Statement& st);
};

struct MembershipRow {
  std::string tenant_id;
  std::string tenant_name;
  std::string tenant_kind;
  std::string role;
  std::string since;
  bool proof_reader = false;

  static MembershipRow from_row(const db::Statement& st);
};

class UserRepo {
 public:
  explicit UserRepo(db::Connection& conn) : conn_(conn) {}

  std::optional<UserRow> by_email(const std::string& email);
  std::optional<UserRow> by_id(const std::string& id);
  // Oldest membership first: the first one is the workspace a sign-in starts in.
  std::vector<MembershipRow> memberships(const std::string& user_id);
  void set_password(const std::string& user_id, const std::string& hash, bool must_change);
  void set_display_name(const std::string& user_id, const std::string& name);
  void set_locale(const std::string& user_id, const std::string& locale);
  // No address removes the photo.
  void set_avatar(const std::string& user_id, const std::optional<std::string>& url);
  // Leaves nothing on the account that names the person or lets anyone sign in; `email` is a
  // made-up address (addresses are unique).
  void anonymise(const std::string& user_id, const std::string& email);
  void insert(const UserRow& user);
  void add_membership(const std::string& user_id, const std::string& tenant_id,
                      const std::string& role, const std::string& since);
  // Names a learner of the workspace its proof reader, or takes the mark away; false when the
  // account is no learner there.
  bool set_proof_reader(const std::string& user_id, const std::string& tenant_id, bool on);
  void link_learner(const std::string& guardian_id, const std::string& learner_id,
                    const std::string& kind);

 private:
  std::optional<UserRow> one(const char* where, const std::string& value);
  db::Connection& conn_;
};

}  // namespace quillara::repo
