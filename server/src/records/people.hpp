#pragma once
// A workspace's people as its administrators manage them, and invitations as their addressee
// sees them.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "http/body.hpp"

namespace quillara::records {

// Lines one add request may carry; all of them are added in one transaction.
inline constexpr std::size_t kMaxPeoplePerRequest = 500;

struct MemberRow {
  std::string user_id;
  std::string display_name;
  std::string email;
  std::string role;
  std::optional<std::string> last_login_at;  // the newest session's start
  bool only_here = true;                     // no membership in another workspace
  std::vector<std::string> linked;           // names of followed learners of this workspace
  bool proof_reader = false;                 // named the publisher's proof reader

  static MemberRow from_row(const db::Statement& st);
};
void to_json(nlohmann::json& out, const MemberRow& m);

struct InvitationRow {
  std::string id;
  std::string tenant_id;
  std::string tenant_name;
  std::string tenant_kind;
  std::string user_id;
  std::string role;
  std::vector<std::string> learners;  // ids a parent or coach follows once accepted
  bool fresh = false;                 // the account was made for this invitation
  std::string created_at;

  static InvitationRow from_row(const db::Statement& st);
};
// As its addressee sees it: who invites them, to what role, since when.
void to_json(nlohmann::json& out, const InvitationRow& i);

// One line of an add request as sent: texts trimmed (a missing or non-text field is empty),
// learners' addresses normalised. The service judges the lines together.
struct PersonLine {
  bool is_person = true;  // the line is an object
  std::string email;
  std::string display_name;
  std::string role;
  bool learners_not_list = false;
  std::vector<std::string> learners;
};

// Body {users: [{email, display_name, role, learners}]}.
struct AddPeople {
  std::vector<PersonLine> users;

  static AddPeople from_body(const http::Body& body);
};

// What became of one line.
struct AddedPerson {
  std::string email;
  std::string role;
  std::string status;  // "exists" or "invited"
  std::string display_name;
  std::vector<std::string> linked;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(AddedPerson, email, role, status, display_name, linked)

struct TemporaryPassword {
  std::string temp_password;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(TemporaryPassword, temp_password)

}  // namespace quillara::records
