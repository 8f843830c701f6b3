#include "service/people_service.hpp"

#include <set>

#include "core/crypto.hpp"
#include "core/ids.hpp"
#include "core/people_rules.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/invitation_repo.hpp"
#include "repo/outbox_repo.hpp"
#include "repo/people_repo.hpp"
#include "repo/session_repo.hpp"
#include "repo/tenant_repo.hpp"
#include "repo/user_repo.hpp"

namespace quillara::service {

using http::bad_request;
using http::forbidden;
using nlohmann::json;

namespace {

constexpr std::size_t kMaxNameChars = 120;
constexpr auto kInvitationLifetime = std::chrono::hours(24 * 7);

struct Workspace {
  std::string tenant_id;
  Role admin_role;
};

// The workspace whose people the caller manages: the named one, or their first one they
// administer.
Workspace admin_workspace(const Principal& who, const std::optional<std::string>& tenant_id) {
  if (tenant_id) {
    if (const auto role = people_admin_role(who.memberships, *tenant_id)) {
      return {*tenant_id, *role};
    }
  } else {
    for (const auto& m : who.memberships) {
      if (const auto role = people_admin_role(who.memberships, m.tenant_id)) {
        return {m.tenant_id, *role};
      }
    }
  }
  throw forbidden("Only publisher owners and school administrators manage people.");
}

json member_json(const repo::MemberRow& m) {
  return {{"user_id", m.user_id},
          {"display_name", m.display_name},
          {"email", m.email},
          {"role", m.role},
          {"linked", m.linked},
          {"last_login_at", m.last_login_at ? json(*m.last_login_at) : json(nullptr)},
          {"only_here", m.only_here},
          {"proof_reader", m.proof_reader}};
}

struct Line {
  std::string email;
  std::string display_name;
  Role role = Role::kLearner;
  std::vector<std::string> learners;  // normalised addresses
};

std::string line_error(std::size_t index, const std::string& text) {
  return "Line " + std::to_string(index + 1) + ": " + text;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += (out.empty() ? "" : "\n") + l;
  }
  return out;
}

// Reads and checks every line; all problems are reported together, a role the caller may not
// hand out as a refusal (403), anything else as a bad request.
std::vector<Line> read_lines(const json& users, Role admin) {
  if (!users.is_array() || users.empty()) {
    throw bad_request("Field 'users' must be a non-empty list.");
  }
  if (users.size() > kMaxPeoplePerRequest) {
    throw bad_request("At most " + std::to_string(kMaxPeoplePerRequest) +
                      " people can be added at once.");
  }
  std::vector<Line> lines;
  std::vector<std::string> refused;
  std::vector<std::string> invalid;
  for (std::size_t i = 0; i < users.size(); ++i) {
    const auto& u = users[i];
    if (!u.is_object()) {
      invalid.push_back(line_error(i, "not a person."));
      continue;
    }
    Line line;
    const auto text = [&u](const char* key) {
      const auto it = u.find(key);
      return it != u.end() && it->is_string() ? trim(it->get<std::string>()) : std::string();
    };
    line.email = normalise_email(text("email"));
    line.display_name = text("display_name");
    const auto role_text = text("role");
    if (!is_plausible_email(line.email)) {
      invalid.push_back(line_error(i, "'" + text("email") + "' is not an e-mail address."));
    }
    if (has_unsafe_characters(line.display_name, false)) {
      invalid.push_back(line_error(i, "the name holds control or text-direction characters."));
    }
    if (text_length(line.display_name) > kMaxNameChars) {
      invalid.push_back(line_error(i, "the name is longer than 120 characters."));
    }
    const auto role = role_text.empty() ? std::optional(Role::kLearner) : parse_role(role_text);
    if (!role) {
      invalid.push_back(line_error(i, "'" + role_text + "' is not a role."));
    } else if (!may_hand_out(admin, *role)) {
      refused.push_back(line_error(i, "you may not give the role '" + role_text + "'."));
    } else {
      line.role = *role;
    }
    if (u.contains("learners") && !u["learners"].is_null()) {
      if (!u["learners"].is_array()) {
        invalid.push_back(line_error(i, "'learners' must be a list of addresses."));
      } else {
        for (const auto& l : u["learners"]) {
          const auto address = l.is_string() ? normalise_email(l.get<std::string>()) : "";
          if (!address.empty()) {
            line.learners.push_back(address);
          }
        }
      }
    }
    if (!line.learners.empty() && role && !follows_learners(*role)) {
      invalid.push_back(line_error(i, "only parents and coaches follow learners."));
    }
    lines.push_back(std::move(line));
  }
  if (!refused.empty()) {
    throw forbidden(joined(refused));
  }
  if (!invalid.empty()) {
    throw bad_request(joined(invalid));
  }
  return lines;
}

std::string name_from_address(const std::string& email) { return email.substr(0, email.find('@')); }

}  // namespace

std::string temporary_password() { return crypto::random_token(12); }

std::string temporary_password_hash(const std::string& password) {
  return crypto::hash_password(password, crypto::HashCost::kFast);
}

json PeopleService::list(const Principal& who, const std::optional<std::string>& tenant_id) {
  const auto ws = admin_workspace(who, tenant_id);
  auto conn = db_.acquire();
  json out = json::array();
  for (const auto& m : repo::PeopleRepo(*conn).members(ws.tenant_id)) {
    out.push_back(member_json(m));
  }
  return out;
}

json PeopleService::add(const Principal& who, const std::optional<std::string>& tenant_id,
                        const http::Body& body, const std::string& public_url) {
  const auto ws = admin_workspace(who, tenant_id);
  const auto lines = read_lines(body.json().value("users", json()), ws.admin_role);
  const auto now_point = clock_.now();
  const std::string now = to_iso(now_point);

  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::UserRepo users(*conn);
  repo::PeopleRepo people(*conn);
  repo::InvitationRepo invitations(*conn);
  repo::OutboxRepo outbox(*conn);
  const auto tenant = repo::TenantRepo(*conn).by_id(ws.tenant_id);
  const std::string workspace_name = tenant ? tenant->name : std::string("A workspace");
  json results = json::array();
  std::vector<std::string> refused;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    // Links name learners of this workspace only, whom the administrator knows already.
    std::vector<std::string> learner_ids;
    for (const auto& address : line.learners) {
      const auto learner = users.by_email(address);
      if (!learner || people.role_in(ws.tenant_id, learner->id) != "learner") {
        refused.push_back(line_error(i, address + " is not a learner of this workspace."));
      } else {
        learner_ids.push_back(learner->id);
      }
    }
    json row = {{"email", line.email}, {"role", role_name(line.role)}};
    auto user = users.by_email(line.email);
    const auto role = user ? people.role_in(ws.tenant_id, user->id) : std::nullopt;
    if (role) {
      // An existing member keeps the role they have: adding never changes anyone's role.
      row["status"] = "exists";
      row["display_name"] = user->display_name;
      json linked = json::array();
      if (*role == "parent" || *role == "coach") {
        for (std::size_t k = 0; k < learner_ids.size(); ++k) {
          people.link(user->id, learner_ids[k], *role);
          linked.push_back(users.by_id(learner_ids[k])->display_name);
        }
      }
      row["linked"] = linked;
      results.push_back(std::move(row));
      continue;
    }
    // Anybody else joins only by accepting: an account that exists is asked in the app, and
    // an address without one gets an account whose first chosen password accepts. The answer
    // is the same either way, so it tells nothing about other workspaces' accounts.
    repo::InvitationRow invitation;
    invitation.id = ids::make(ids::kInvitation);
    invitation.tenant_id = ws.tenant_id;
    invitation.role = role_name(line.role);
    invitation.learners = learner_ids;
    invitation.created_at = now;
    std::string text;
    std::string link;
    if (!user) {
      repo::UserRow created;
      created.id = ids::make(ids::kUser);
      created.email = line.email;
      created.display_name =
          line.display_name.empty() ? name_from_address(line.email) : line.display_name;
      created.must_change_password = true;
      created.password_hash = "!";  // no password opens it until its holder chooses one
      created.created_at = now;
      users.insert(created);
      invitation.user_id = created.id;
      invitation.fresh = true;
      const std::string token = crypto::random_token();
      repo::SessionRepo(*conn).add_reset(crypto::token_hash(token), created.id,
                                         to_iso(now_point + kInvitationLifetime));
      link = public_url + "/auth/reset/" + token;
      text = "Hello,\n\n" + workspace_name +
             " invites you to Quillara. Choose your password here to accept (the link is valid "
             "for 7 days):\n\n" +
             link + "\n\nIf you don't want to join, ignore this mail.\n";
    } else {
      invitation.user_id = user->id;
      link = public_url + "/";
      text = "Hello,\n\n" + workspace_name +
             " invites you to join it on Quillara. Sign in to accept or decline the "
             "invitation:\n\n" +
             link + "\n\nIf you don't want to join, decline it or ignore this mail.\n";
    }
    invitations.upsert(invitation);
    outbox.add(line.email, "You are invited to " + workspace_name + " on Quillara", text, link,
               now);
    row["status"] = "invited";
    row["display_name"] = "";
    row["linked"] = json::array();
    results.push_back(std::move(row));
  }
  if (!refused.empty()) {
    throw forbidden(joined(refused));  // the transaction rolls back: nothing was added
  }
  tx.commit();
  return results;
}

json PeopleService::my_invitations(const Principal& who) {
  auto conn = db_.acquire();
  json out = json::array();
  for (const auto& r : repo::InvitationRepo(*conn).for_user(who.user_id)) {
    out.push_back({{"id", r.id},
                   {"tenant_id", r.tenant_id},
                   {"tenant_name", r.tenant_name},
                   {"tenant_kind", r.tenant_kind},
                   {"role", r.role},
                   {"created_at", r.created_at}});
  }
  return out;
}

void PeopleService::answer_invitation(const Principal& who, const std::string& id, bool accept) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::InvitationRepo invitations(*conn);
  const auto row = is_identifier(id) ? invitations.one(id, who.user_id) : std::nullopt;
  if (!row) {
    throw http::not_found("No such invitation.");
  }
  if (accept) {
    invitations.accept(*row, to_iso(clock_.now()));
  } else {
    invitations.remove(row->id);
  }
  tx.commit();
}

void PeopleService::set_proof_reader(const Principal& who,
                                     const std::optional<std::string>& tenant_id,
                                     const std::string& user_id, bool on) {
  const auto ws = admin_workspace(who, tenant_id);
  if (ws.admin_role != Role::kPublisherOwner) {
    throw forbidden("Only a publisher's owner names its proof readers.");
  }
  auto conn = db_.acquire();
  if (!is_identifier(user_id) ||
      !repo::UserRepo(*conn).set_proof_reader(user_id, ws.tenant_id, on)) {
    throw http::not_found("No such learner in this workspace.");
  }
}

json PeopleService::reset_password(const Principal& who,
                                   const std::optional<std::string>& tenant_id,
                                   const std::string& user_id) {
  const auto ws = admin_workspace(who, tenant_id);
  if (user_id == who.user_id) {
    throw bad_request("Change your own password under Account.");
  }
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  const auto member =
      is_identifier(user_id) ? repo::PeopleRepo(*conn).member(ws.tenant_id, user_id) : std::nullopt;
  if (!member) {
    throw http::not_found("No such member in this workspace.");
  }
  if (!member->only_here) {
    throw forbidden(
        "This person also uses their account in another organisation; only support can reset "
        "it.");
  }
  const auto password = temporary_password();
  const std::string now = to_iso(clock_.now());
  repo::UserRepo(*conn).set_password(user_id, temporary_password_hash(password), true);
  repo::SessionRepo sessions(*conn);
  sessions.revoke_all_sessions(user_id, now);
  sessions.use_all_resets(user_id, now);
  tx.commit();
  return {{"temp_password", password}};
}

}  // namespace quillara::service
