/*
 * Stores invitations keyed by workspace and account and turns them into memberships. kSelect joins
 * each invitation to its tenant for the name and kind, and for_user and one append their own
 * WHERE. accept writes the membership, then the parent's or coach's links, then deletes the
 * invitation; accept_fresh runs accept for each row flagged fresh. The learners list is stored as
 * JSON text.
 */
#include "repo/invitation_repo.hpp"

#include <nlohmann/json.hpp>

namespace quillara::repo {

namespace {

constexpr const char* kSelect =
    "SELECT i.id, i.tenant_id, t.name, t.kind, i.user_id, i.role, i.learners, i.fresh, "
    "i.created_at FROM invitations i JOIN tenants t ON t.id = i.tenant_id ";

}  // namespace

void InvitationRepo::upsert(const InvitationRow& r) {
  // On a conflict for the same workspace and account, the existing row keeps its id and fresh
  // flag; only role, learners and created_at take the new values.
  conn_.run(
      "INSERT INTO invitations (id, tenant_id, user_id, role, learners, fresh, created_at) "
      "VALUES (?,?,?,?,?,?,?) ON CONFLICT (tenant_id, user_id) DO UPDATE SET role = "
      "excluded.role, learners = excluded.learners, created_at = excluded.created_at",
      r.id, r.tenant_id, r.user_id, r.role, nlohmann::json(r.learners).dump(), r.fresh,
      r.created_at);
}

std::vector<InvitationRow> InvitationRepo::for_user(const std::string& user_id) {
  return conn_.query_all<InvitationRow>(
      std::string(kSelect) + "WHERE i.user_id = ? ORDER BY i.created_at DESC, i.id", user_id);
}

std::optional<InvitationRow> InvitationRepo::one(const std::string& id,
                                                 const std::string& user_id) {
  // The user_id condition means an id belonging to another account yields nothing.
  return conn_.query_one<InvitationRow>(std::string(kSelect) + "WHERE i.id = ? AND i.user_id = ?",
                                        id, user_id);
}

void InvitationRepo::accept(const InvitationRow& r, const std::string& now) {
  // INSERT OR IGNORE leaves an existing membership untouched, role included.
  conn_.run("INSERT OR IGNORE INTO memberships (user_id, tenant_id, role, since) VALUES (?,?,?,?)",
            r.user_id, r.tenant_id, r.role, now);
  if (r.role == "parent" || r.role == "coach") {
    for (const auto& learner : r.learners) {
      // Only learners still in the workspace are followed.
      conn_.run(
          "INSERT OR IGNORE INTO learner_links (guardian_id, learner_id, kind) SELECT ?1, ?2, ?3 "
          "WHERE EXISTS (SELECT 1 FROM memberships WHERE user_id = ?2 AND tenant_id = ?4 "
          "AND role = 'learner')",
          r.user_id, learner, r.role, r.tenant_id);
    }
  }
  remove(r.id);
}

void InvitationRepo::remove(const std::string& id) {
  conn_.run("DELETE FROM invitations WHERE id = ?", id);
}

void InvitationRepo::accept_fresh(const std::string& user_id, const std::string& now) {
  // for_user returns a full vector before the loop starts, so accept deleting rows does not
  // disturb the iteration.
  for (const auto& r : for_user(user_id)) {
    if (r.fresh) {
      accept(r, now);
    }
  }
}

}  // namespace quillara::repo
