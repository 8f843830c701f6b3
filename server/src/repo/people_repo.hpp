#pragma once
// A workspace's members as its administrators see them, and the learners they may link.
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/people.hpp"

namespace quillara::repo {

using records::MemberRow;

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
