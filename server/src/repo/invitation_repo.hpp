#pragma once
// Workspaces' invitations to accounts: joining a workspace takes the person's own consent.
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/people.hpp"

namespace quillara::repo {

using records::InvitationRow;

class InvitationRepo {
 public:
  explicit InvitationRepo(db::Connection& conn) : conn_(conn) {}

  // Records the invitation; an open one of the workspace to the account is replaced.
  void upsert(const InvitationRow& row);
  std::vector<InvitationRow> for_user(const std::string& user_id);
  std::optional<InvitationRow> one(const std::string& id, const std::string& user_id);
  // Accepting makes the membership (and the parent's or coach's links) and drops the row.
  void accept(const InvitationRow& row, const std::string& now);
  void remove(const std::string& id);
  // A new account's invitations, accepted when its holder first chooses a password.
  void accept_fresh(const std::string& user_id, const std::string& now);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
