#pragma once
// Who administers a workspace's people, which roles they may hand out, and when a seat
// licence lets a school enrol one more learner.
#include <optional>
#include <string>
#include <vector>

#include "core/access.hpp"

namespace quillara {

// The caller's administering role in a workspace: publisher owner or school administrator.
std::optional<Role> people_admin_role(const std::vector<Membership>& who,
                                      const std::string& tenant_id);

// Roles an administrator may give when adding people: a publisher owner the publishing roles
// and learners, a school administrator the school's roles. Nothing above the caller's own role
// is ever on a list, so nobody raises anyone (themselves included) above themselves.
std::vector<Role> roles_to_hand_out(Role admin);
bool may_hand_out(Role admin, Role role);

// Only parents and coaches follow learners.
bool follows_learners(Role role);

enum class LicenseState { kActive, kPaused, kExpired };

// The state a licence is in at `now` (ISO-8601 texts of one format, compared as text): a
// stored "active" licence past its end is expired; an unknown stored status counts as paused.
LicenseState license_state(const std::string& status, const std::string& valid_until,
                           const std::string& now);
std::string license_state_name(LicenseState state);

// Seats left for new enrolments: none unless the licence is active and `now` lies in its
// validity period.
int seats_left(const std::string& status, const std::string& valid_from,
               const std::string& valid_until, const std::string& now, int seats_used,
               int seats_total);

}  // namespace quillara
