#include "repo/invitation_repo.hpp"

#include <nlohmann/json.hpp>

namespace quillara::repo {

namespace {

constexpr const char* kSelect =
    "SELECT i.id, i.tenant_id, t.name, t.kind, i.user_id, i.role, i.learners, i.fresh, "
    "i.created_at FROM invitations i JOIN tenants t ON t.id = i.tenant_id ";

InvitationRow row_of(db::Statement& st) {
  InvitationRow r{st.text(0), st.text(1), st.text(2),    st.text(3), st.text(4),
                  st.text(5), {},         st.boolean(7), st.text(8)};
  const auto learners = nlohmann::json::parse(st.text(6), nullptr, false);
  if (learners.is_array()) {
    for (const auto& l : learners) {
      if (l.is_string()) {
        r.learners.push_back(l.get<std::string>());
      }
    }
  }
  return r;
}

}  // namespace

void InvitationRepo::upsert(const InvitationRow& r) {
  conn_.run(
      "INSERT INTO invitations (id, tenant_id, user_id, role, learners, fresh, created_at) "
      "VALUES (?,?,?,?,?,?,?) ON CONFLICT (tenant_id, user_id) DO UPDATE SET role = "
      "excluded.role, learners = excluded.learners, created_at = excluded.created_at",
      r.id, r.tenant_id, r.user_id, r.role, nlohmann::json(r.learners).dump(), r.fresh,
      r.created_at);
}

std::vector<InvitationRow> InvitationRepo::for_user(const std::string& user_id) {
  auto st =
      conn_.prepare(std::string(kSelect) + "WHERE i.user_id = ? ORDER BY i.created_at DESC, i.id");
  st->bind(1, user_id);
  std::vector<InvitationRow> out;
  while (st->step()) {
    out.push_back(row_of(*st));
  }
  return out;
}

std::optional<InvitationRow> InvitationRepo::one(const std::string& id,
                                                 const std::string& user_id) {
  auto st = conn_.prepare(std::string(kSelect) + "WHERE i.id = ? AND i.user_id = ?");
  st->bind(1, id);
  st->bind(2, user_id);
  if (!st->step()) {
    return std::nullopt;
  }
  return row_of(*st);
}

void InvitationRepo::accept(const InvitationRow& r, const std::string& now) {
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
  for (const auto& r : for_user(user_id)) {
    if (r.fresh) {
      accept(r, now);
    }
  }
}

}  // namespace quillara::repo
