/*
 * Reads a workspace's members and records links from a parent or coach to a learner. For each
 * member it returns their role, their latest session start and whether they belong to no other
 * workspace. members and member share one SELECT prefix whose ?1 is the workspace. members then
 * adds, for parents and coaches, the names of their linked learners who are also in that
 * workspace.
 */
#include "repo/people_repo.hpp"

namespace quillara::repo {

namespace {

// The prefix ends with a space and an open WHERE clause, so callers append either an ORDER BY or a
// further AND test. The NOT EXISTS column is true when the user has no membership elsewhere.
constexpr const char* kMemberSelect =
    "SELECT u.id, u.display_name, u.email, m.role, "
    "(SELECT MAX(s.created_at) FROM sessions s WHERE s.user_id = u.id), "
    "NOT EXISTS (SELECT 1 FROM memberships o WHERE o.user_id = u.id AND o.tenant_id <> "
    "m.tenant_id), m.proof_reader "
    "FROM memberships m JOIN users u ON u.id = m.user_id WHERE m.tenant_id = ?1 ";

}  // namespace

std::vector<std::string> PeopleRepo::linked_names(const std::string& tenant_id,
                                                  const std::string& guardian_id) {
  // The membership join drops linked learners who are not in this workspace. Ordering by id after
  // name keeps learners with the same name in a fixed order.
  return conn_.query_all<std::string>(
      "SELECT u.display_name FROM learner_links l JOIN users u ON u.id = l.learner_id "
      "JOIN memberships m ON m.user_id = l.learner_id AND m.tenant_id = ?1 "
      "WHERE l.guardian_id = ?2 ORDER BY u.display_name, u.id",
      tenant_id, guardian_id);
}

std::vector<MemberRow> PeopleRepo::members(const std::string& tenant_id) {
  auto out = conn_.query_all<MemberRow>(
      std::string(kMemberSelect) + "ORDER BY u.display_name COLLATE NOCASE, u.email", tenant_id);
  // This runs one extra query per parent or coach row; rows with other roles are left as the query
  // built them.
  for (auto& m : out) {
    if (m.role == "parent" || m.role == "coach") {
      m.linked = linked_names(tenant_id, m.user_id);
    }
  }
  return out;
}

std::optional<MemberRow> PeopleRepo::member(const std::string& tenant_id,
                                            const std::string& user_id) {
  // ?2 is the user, and a user who is not a member gives nullopt. Linked names are not filled
  // here.
  return conn_.query_one<MemberRow>(std::string(kMemberSelect) + "AND u.id = ?2", tenant_id,
                                    user_id);
}

std::optional<std::string> PeopleRepo::role_in(const std::string& tenant_id,
                                               const std::string& user_id) {
  return conn_.query_one<std::string>(
      "SELECT role FROM memberships WHERE tenant_id = ? AND user_id = ?", tenant_id, user_id);
}

bool PeopleRepo::link(const std::string& guardian_id, const std::string& learner_id,
                      const std::string& kind) {
  // INSERT OR IGNORE skips a row that breaks a uniqueness rule, leaving changes() at 0, so the
  // caller sees false.
  conn_.run("INSERT OR IGNORE INTO learner_links (guardian_id, learner_id, kind) VALUES (?,?,?)",
            guardian_id, learner_id, kind);
  return conn_.changes() > 0;
}

}  // namespace quillara::repo
