#pragma once
// A workspace's members as its administrators see them, and the learners they may link.
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace quillara::repo {

struct MemberRow {
  std::string user_id;
  std::string display_name;
  std::string email;
  std::string role;
  std::optional<std::string> last_login_at;  // the newest session's start
  bool only_here = true;                     // no membership in another workspace
  std::vector<std::string> linked;           // names of followed learners of this workspace
  bool proof_reader = false;                 // named the publisher's proof reader
};

class PeopleRepo {
 public:
  explicit PeopleRepo(db::Connection& conn) : conn_(conn) {}

  std::vector<MemberRow> members(const std::string& tenant_id);
  std::optional<MemberRow> member(const std::string& tenant_id, const std::string& user_id);
  // The member's role in the workspace, when they are one.
  std::optional<std::string> role_in(const std::string& tenant_id, const std::string& user_id);
  // Links a parent or coach to a learner; false when the link existed.
  bool link(const std::string& guardian_id, const std::string& learner_id, const std::string& kind);

 private:
  std::vector<std::string> linked_names(const std::string& tenant_id,
                                        const std::string& guardian_id);
  db::Connection& conn_;
};

}  // namespace quillara::repo
