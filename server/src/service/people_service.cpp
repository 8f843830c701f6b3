/*
 * Lets workspace administrators list members, add people in bulk, mark proof readers and reset
 * passwords, and lets any user answer their invitations. Each administrative call first resolves
 * the workspace and the caller's administering role through admin_workspace, which throws 403
 * before any database work. A bulk add validates every line up front in read_lines, then runs in
 * one transaction. There, existing members are only linked to learners, and everyone else gets an
 * invitation row and an outbox mail, with a new account and reset token when the address has none.
 * A refusal found mid-loop throws before commit, so invitations, accounts and mails already
 * written in the loop are rolled back together.
 */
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

namespace {

// Counted with text_length, not bytes; the error text in read_lines repeats this number, so the
// two must change together.
constexpr std::size_t kMaxNameChars = 120;
// Expiry of the reset token given to a newly created account; the invitation mail says 7 days, so
// its text must follow any change here.
constexpr auto kInvitationLifetime = std::chrono::hours(24 * 7);

// The resolved workspace together with the caller's role there. read_lines uses the role to decide
// which roles may be given, and set_proof_reader requires it to be publisher owner.
struct Workspace {
  std::string tenant_id;
  Role admin_role;
};

// The workspace whose people the caller manages: the named one, or their first one they
// administer.
Workspace admin_workspace(const Principal& who, const std::optional<std::string>& tenant_id) {
  // A named workspace is never swapped for another: if the caller does not administer it, the call
  // falls through to the 403 even when they administer a different one.
  if (tenant_id) {
    if (const auto role = people_admin_role(who.memberships, *tenant_id)) {
      return {*tenant_id, *role};
    }
  } else {
    // Without a name, the first entry of who.memberships, in its stored order, that
    // people_admin_role accepts wins.
    for (const auto& m : who.memberships) {
      if (const auto role = people_admin_role(who.memberships, m.tenant_id)) {
        return {m.tenant_id, *role};
      }
    }
  }
  throw forbidden("Only publisher owners and school administrators manage people.");
}

// One input line after checking; role stays at the learner default unless a valid, permitted role
// was parsed.
struct Line {
  std::string email;
  std::string display_name;
  Role role = Role::kLearner;
  std::vector<std::string> learners;  // normalised addresses
};

std::string line_error(std::size_t index, const std::string& text) {
  return "Line " + std::to_string(index + 1) + ": " + text;
}

// Newlines go only between entries: {"a", "b"} gives "a\nb", one entry gives itself, and none
// gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += (out.empty() ? "" : "\n") + l;
  }
  return out;
}

// Reads and checks every line; all problems are reported together, a role the caller may not
// hand out as a refusal (403), anything else as a bad request.
std::vector<Line> read_lines(const std::vector<records::PersonLine>& users, Role admin) {
  std::vector<Line> lines;
  std::vector<std::string> refused;
  std::vector<std::string> invalid;
  // Checks do not stop at a line's first problem, so a line with a bad address and an overlong
  // name reports both.
  for (std::size_t i = 0; i < users.size(); ++i) {
    const auto& u = users[i];
    // A line that is not a person is skipped after its one error; none of the checks below run for
    // it and it is not returned.
    if (!u.is_person) {
      invalid.push_back(line_error(i, "not a person."));
      continue;
    }
    Line line;
    // The address is normalised before the plausibility check, so the check and every later lookup
    // use the same form; the error still quotes the text as it was given.
    line.email = normalise_email(u.email);
    line.display_name = u.display_name;
    if (!is_plausible_email(line.email)) {
      invalid.push_back(line_error(i, "'" + u.email + "' is not an e-mail address."));
    }
    if (has_unsafe_characters(line.display_name, false)) {
      invalid.push_back(line_error(i, "the name holds control or text-direction characters."));
    }
    if (text_length(line.display_name) > kMaxNameChars) {
      invalid.push_back(line_error(i, "the name is longer than 120 characters."));
    }
    // An empty role means learner. An unparseable role is a bad request, while a known role the
    // admin may not give is a refusal.
    const auto role = u.role.empty() ? std::optional(Role::kLearner) : parse_role(u.role);
    if (!role) {
      invalid.push_back(line_error(i, "'" + u.role + "' is not a role."));
    } else if (!may_hand_out(admin, *role)) {
      refused.push_back(line_error(i, "you may not give the role '" + u.role + "'."));
    } else {
      line.role = *role;
    }
    if (u.learners_not_list) {
      invalid.push_back(line_error(i, "'learners' must be a list of addresses."));
    }
    line.learners = u.learners;
    // Tested only when the role parsed, so a line with an unknown role gets one error for that,
    // not a second one about learners.
    if (!line.learners.empty() && role && !follows_learners(*role)) {
      invalid.push_back(line_error(i, "only parents and coaches follow learners."));
    }
    lines.push_back(std::move(line));
  }
  // Refusals take precedence: when any line is refused, the 403 lists only the refusals, and the
  // bad-request problems of other lines go unreported.
  if (!refused.empty()) {
    throw forbidden(joined(refused));
  }
  if (!invalid.empty()) {
    throw bad_request(joined(invalid));
  }
  return lines;
}

// Takes the text before the first '@'. Without an '@', find gives npos and the whole string is
// kept.
std::string name_from_address(const std::string& email) { return email.substr(0, email.find('@')); }

// Who invites, and when: the workspace, its name for the mail, and the origin of its links.
struct Inviter {
  // Must be the connection holding add's transaction, so the account, token, invitation and mail
  // rows written through it commit or roll back together.
  db::Connection& conn;
  std::string tenant_id;
  std::string workspace_name;
  std::string public_url;
  TimePoint now;
};

// Invites the line's person, making an account for an address without one, and mails them.
void invite(const Inviter& from, const Line& line, const std::optional<repo::UserRow>& user,
            const std::vector<std::string>& learner_ids) {
  // One timestamp is reused for the invitation, any new account and the outbox entry, so all rows
  // from one invite agree.
  const std::string now = to_iso(from.now);
  const std::string& workspace_name = from.workspace_name;
  repo::InvitationRow invitation;
  invitation.id = ids::make(ids::kInvitation);
  invitation.tenant_id = from.tenant_id;
  invitation.role = role_name(line.role);
  invitation.learners = learner_ids;
  invitation.created_at = now;
  std::string text;
  std::string link;
  // No account for this address. A new one is made, and the invitation link is a password-reset
  // link whose first use sets the password.
  if (!user) {
    repo::UserRow created;
    created.id = ids::make(ids::kUser);
    created.email = line.email;
    created.display_name =
        line.display_name.empty() ? name_from_address(line.email) : line.display_name;
    created.must_change_password = true;
    created.password_hash = "!";  // no password opens it until its holder chooses one
    created.created_at = now;
    repo::UserRepo(from.conn).insert(created);
    invitation.user_id = created.id;
    invitation.fresh = true;
    // Only the token's hash is stored. The raw token exists only in the link and the mail.
    const std::string token = crypto::random_token();
    repo::SessionRepo(from.conn).add_reset(crypto::token_hash(token), created.id,
                                           to_iso(from.now + kInvitationLifetime));
    link = from.public_url + "/auth/reset/" + token;
    text = "Hello,\n\n" + workspace_name +
           " invites you to Quillara. Choose your password here to accept (the link is valid "
           "for 7 days):\n\n" +
           link + "\n\nIf you don't want to join, ignore this mail.\n";
  } else {
    // An existing account gets no token: the link is just the app's root, and the invitation is
    // answered after a normal sign-in.
    invitation.user_id = user->id;
    link = from.public_url + "/";
    text = "Hello,\n\n" + workspace_name +
           " invites you to join it on Quillara. Sign in to accept or decline the "
           "invitation:\n\n" +
           link + "\n\nIf you don't want to join, decline it or ignore this mail.\n";
  }
  // Whether a repeat invitation to the same person replaces an earlier one is left to the
  // repository's upsert.
  repo::InvitationRepo(from.conn).upsert(invitation);
  // The mail is queued in the outbox inside the same transaction, so nothing is sent for an add
  // that later throws.
  repo::OutboxRepo(from.conn).add(
      line.email, "You are invited to " + workspace_name + " on Quillara", text, link, now);
}

}  // namespace

std::string temporary_password() { return crypto::random_token(12); }

std::string temporary_password_hash(const std::string& password) {
  return crypto::hash_password(password, crypto::HashCost::kFast);
}

// The resolved workspace is discarded; the only effect is the 403 thrown by admin_workspace.
void PeopleService::require_admin(const Principal& who,
                                  const std::optional<std::string>& tenant_id) {
  admin_workspace(who, tenant_id);
}

std::vector<records::MemberRow> PeopleService::list(const Principal& who,
                                                    const std::optional<std::string>& tenant_id) {
  const auto ws = admin_workspace(who, tenant_id);
  auto conn = db_.acquire();
  return repo::PeopleRepo(*conn).members(ws.tenant_id);
}

std::vector<records::AddedPerson> PeopleService::add(const Principal& who,
                                                     const std::optional<std::string>& tenant_id,
                                                     const records::AddPeople& request,
                                                     const std::string& public_url) {
  const auto ws = admin_workspace(who, tenant_id);
  // Lines are validated before a connection or transaction is taken, so a malformed request opens
  // neither.
  const auto lines = read_lines(request.users, ws.admin_role);
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::UserRepo users(*conn);
  repo::PeopleRepo people(*conn);
  // A missing tenant row does not stop the add; the mails then name the workspace "A workspace".
  const auto tenant = repo::TenantRepo(*conn).by_id(ws.tenant_id);
  // The clock is read once, so every invitation and mail in one request carries the same time.
  const Inviter from{*conn, ws.tenant_id, tenant ? tenant->name : std::string("A workspace"),
                     public_url, clock_.now()};
  std::vector<records::AddedPerson> results;
  std::vector<std::string> refused;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    // Links name learners of this workspace only, whom the administrator knows already.
    std::vector<std::string> learner_ids;
    // Refusals are collected across all lines rather than thrown at the first one, so the final
    // 403 names every bad learner address.
    for (const auto& address : line.learners) {
      const auto learner = users.by_email(address);
      // role_in returning nullopt compares unequal to "learner", so an unknown address, a
      // non-member and a member with another role all get the same refusal.
      if (!learner || people.role_in(ws.tenant_id, learner->id) != "learner") {
        refused.push_back(line_error(i, address + " is not a learner of this workspace."));
      } else {
        learner_ids.push_back(learner->id);
      }
    }
    records::AddedPerson row{line.email, role_name(line.role), "", "", {}};
    auto user = users.by_email(line.email);
    // A user with an account but no membership here gets nullopt and goes on to be invited like an
    // unknown address.
    const auto role = user ? people.role_in(ws.tenant_id, user->id) : std::nullopt;
    if (role) {
      // An existing member keeps the role they have: adding never changes anyone's role.
      row.status = "exists";
      row.display_name = user->display_name;
      // Only parents and coaches are linked. For an existing member with any other role, the
      // learner addresses are dropped without an error, and the member's current role is used as
      // the link kind.
      if (*role == "parent" || *role == "coach") {
        for (const auto& learner_id : learner_ids) {
          people.link(user->id, learner_id, *role);
          // Dereferencing is sound only because learner_id was found by by_email a few lines up,
          // in this same transaction.
          row.linked.push_back(users.by_id(learner_id)->display_name);
        }
      }
      results.push_back(std::move(row));
      continue;
    }
    // Anybody else joins only by accepting: an account that exists is asked in the app, and
    // an address without one gets an account whose first chosen password accepts. The answer
    // is the same either way, so it tells nothing about other workspaces' accounts.
    invite(from, line, user, learner_ids);
    row.status = "invited";
    results.push_back(std::move(row));
  }
  if (!refused.empty()) {
    throw forbidden(joined(refused));  // the transaction rolls back: nothing was added
  }
  // Committed only after every line succeeded, which keeps the whole request all-or-nothing.
  tx.commit();
  return results;
}

std::vector<records::InvitationRow> PeopleService::my_invitations(const Principal& who) {
  auto conn = db_.acquire();
  return repo::InvitationRepo(*conn).for_user(who.user_id);
}

void PeopleService::answer_invitation(const Principal& who, const std::string& id, bool accept) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::InvitationRepo invitations(*conn);
  // An ill-formed id skips the query. The lookup is bound to the caller's user id, so another
  // person's invitation answers 404 exactly like an unknown one.
  const auto row = is_identifier(id) ? invitations.one(id, who.user_id) : std::nullopt;
  if (!row) {
    throw http::not_found("No such invitation.");
  }
  if (accept) {
    // Accepting goes through the repository with the current time; declining deletes the
    // invitation row outright.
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
  // School administrators pass admin_workspace but stop here; only the publisher-owner role may
  // set this mark.
  if (ws.admin_role != Role::kPublisherOwner) {
    throw forbidden("Only a publisher's owner names its proof readers.");
  }
  auto conn = db_.acquire();
  // is_identifier short-circuits, so a malformed id never reaches the database. A false result
  // from the update, when no matching user is in this workspace, also becomes 404.
  if (!is_identifier(user_id) ||
      !repo::UserRepo(*conn).set_proof_reader(user_id, ws.tenant_id, on)) {
    throw http::not_found("No such learner in this workspace.");
  }
}

records::TemporaryPassword PeopleService::reset_password(
    const Principal& who, const std::optional<std::string>& tenant_id, const std::string& user_id) {
  const auto ws = admin_workspace(who, tenant_id);
  // Rejected before any database work, so an administrator cannot give themselves a temporary
  // password through this path.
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
  // An account used in another organisation as well is refused, so one workspace's administrator
  // cannot take over an account shared with another.
  if (!member->only_here) {
    throw forbidden(
        "This person also uses their account in another organisation; only support can reset "
        "it.");
  }
  const auto password = temporary_password();
  const std::string now = to_iso(clock_.now());
  repo::UserRepo(*conn).set_password(user_id, temporary_password_hash(password), true);
  repo::SessionRepo sessions(*conn);
  // Open sessions and pending reset links are ended with the same timestamp, in the same
  // transaction as the new hash.
  sessions.revoke_all_sessions(user_id, now);
  sessions.use_all_resets(user_id, now);
  tx.commit();
  // The plain password leaves the service only in this return value; just its hash is stored.
  return {password};
}

}  // namespace quillara::service
