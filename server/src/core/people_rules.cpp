/*
 * Decides people administration from memberships and licence texts. The first publisher-owner or
 * school-admin membership in the tenant gives the admin role, and that role fixes which roles it
 * may grant. A licence's stored status and its ISO timestamps, compared as plain strings, decide
 * its state and the seats still free.
 */
#include "core/people_rules.hpp"

#include <algorithm>

namespace quillara {

// Returns the first matching membership's role, so if a user holds both admin roles in one tenant,
// the earlier one in the vector wins.
std::optional<Role> people_admin_role(const std::vector<Membership>& who,
                                      const std::string& tenant_id) {
  for (const auto& m : who) {
    if (m.tenant_id == tenant_id &&
        (m.role == Role::kPublisherOwner || m.role == Role::kSchoolAdmin)) {
      return m.role;
    }
  }
  return std::nullopt;
}

std::vector<Role> roles_to_hand_out(Role admin) {
  switch (admin) {
    case Role::kPublisherOwner:
      return {Role::kLearner, Role::kPublisherEditor, Role::kPublisherOwner};
    case Role::kSchoolAdmin:
      return {Role::kLearner, Role::kTeacher, Role::kParent, Role::kCoach, Role::kSchoolAdmin};
    default:
      return {};
  }
}

bool may_hand_out(Role admin, Role role) {
  const auto roles = roles_to_hand_out(admin);
  return std::ranges::find(roles, role) != roles.end();
}

bool follows_learners(Role role) { return role == Role::kParent || role == Role::kCoach; }

LicenseState license_state(const std::string& status, const std::string& valid_until,
                           const std::string& now) {
  if (status == "active") {
    // String comparison works only because both texts share one ISO-8601 format; a licence ending
    // exactly at now is still active.
    return valid_until < now ? LicenseState::kExpired : LicenseState::kActive;
  }
  return status == "expired" ? LicenseState::kExpired : LicenseState::kPaused;
}

std::string license_state_name(LicenseState state) {
  switch (state) {
    case LicenseState::kActive:
      return "active";
    case LicenseState::kExpired:
      return "expired";
    case LicenseState::kPaused:
      break;
  }
  return "paused";
}

int seats_left(const std::string& status, const std::string& valid_from,
               const std::string& valid_until, const std::string& now, int seats_used,
               int seats_total) {
  // A licence that has not yet begun gives no seats even when active, and overuse gives 0 rather
  // than a negative count.
  if (license_state(status, valid_until, now) != LicenseState::kActive || now < valid_from) {
    return 0;
  }
  return std::max(0, seats_total - seats_used);
}

}  // namespace quillara
