#include "service/people_service.hpp"

#include <set>

#include "core/crypto.hpp"
#include "core/people_rules.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/people_repo.hpp"
#include "repo/session_repo.hpp"
#include "repo/user_repo.hpp"

namespace quillara::service {

using http::bad_request;
using http::forbidden;
using nlohmann::json;

namespace {

constexpr std::size_t kMaxNameChars = 120;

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
          {"only_here", m.only_here}};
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
                        const http::Body& body) {
  const auto ws = admin_workspace(who, tenant_id);
  const auto lines = read_lines(body.json().value("users", json()), ws.admin_role);
  const std::string now = to_iso(clock_.now());

  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::UserRepo users(*conn);
  repo::PeopleRepo people(*conn);
  json results = json::array();
  std::vector<std::string> refused;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    json row = {{"email", line.email}, {"role", role_name(line.role)}};
    auto user = users.by_email(line.email);
    if (!user) {
      const auto password = temporary_password();
      repo::UserRow created;
      created.id = "u-" + crypto::random_token(12);
      created.email = line.email;
      created.display_name =
          line.display_name.empty() ? name_from_address(line.email) : line.display_name;
      created.must_change_password = true;
      created.password_hash = temporary_password_hash(password);
      created.created_at = now;
      users.insert(created);
      users.add_membership(created.id, ws.tenant_id, role_name(line.role), now);
      user = created;
      row["status"] = "created";
      row["temp_password"] = password;
    } else if (!people.role_in(ws.tenant_id, user->id)) {
      users.add_membership(user->id, ws.tenant_id, role_name(line.role), now);
      row["status"] = "added";
    } else {
      // An existing member keeps the role they have: adding never changes anyone's role.
      row["status"] = "exists";
    }
    row["display_name"] = user->display_name;
    const auto role = people.role_in(ws.tenant_id, user->id);
    json linked = json::array();
    for (const auto& address : line.learners) {
      const auto learner = users.by_email(address);
      if (!learner || people.role_in(ws.tenant_id, learner->id) != "learner") {
        refused.push_back(line_error(i, address + " is not a learner of this workspace."));
        continue;
      }
      if (role == "parent" || role == "coach") {
        people.link(user->id, learner->id, *role);
        linked.push_back(learner->display_name);
      }
    }
    row["linked"] = linked;
    results.push_back(std::move(row));
  }
  if (!refused.empty()) {
    throw forbidden(joined(refused));  // the transaction rolls back: nothing was added
  }
  tx.commit();
  return results;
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
