/*
 * Maps roles to their names and answers access questions from a caller's memberships, each a
 * tenant id, a role and a proof-reader flag. Every check is a linear scan of that list. Book facts
 * arrive precomputed in BookAccessFacts, so nothing here touches the database.
 */
#include "core/access.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace quillara {

namespace {
// One entry per Role value. parse_role and role_name both scan it in order.
constexpr std::array<std::pair<Role, const char*>, 8> kRoleNames{{
    {Role::kSuperAdmin, "super_admin"},
    {Role::kPublisherOwner, "publisher_owner"},
    {Role::kPublisherEditor, "publisher_editor"},
    {Role::kSchoolAdmin, "school_admin"},
    {Role::kTeacher, "teacher"},
    {Role::kLearner, "learner"},
    {Role::kParent, "parent"},
    {Role::kCoach, "coach"},
}};
}  // namespace

// An exact, case-sensitive match: "teacher" parses, but "Teacher" gives nullopt.
std::optional<Role> parse_role(const std::string& text) {
  for (const auto& [role, name] : kRoleNames) {
    if (text == name) {
      return role;
    }
  }
  return std::nullopt;
}

// A role missing from the table gives an empty string.
std::string role_name(Role role) {
  for (const auto& [r, name] : kRoleNames) {
    if (r == role) {
      return name;
    }
  }
  return "";
}

bool has_role(const std::vector<Membership>& ms, Role role) {
  return std::any_of(ms.begin(), ms.end(), [&](const Membership& m) { return m.role == role; });
}

// The tenant and the role must match on the same membership. A teacher in A who owns publisher B
// does not count as a teacher of B.
bool has_role_in(const std::vector<Membership>& ms, const std::string& tenant_id,
                 std::initializer_list<Role> roles) {
  return std::any_of(ms.begin(), ms.end(), [&](const Membership& m) {
    return m.tenant_id == tenant_id && std::find(roles.begin(), roles.end(), m.role) != roles.end();
  });
}

// Super admins, staff of the owning publisher and its named proof readers read any book, drafts
// included. Everyone else needs the book published or archived and then an enrolment path.
bool can_read_book(const std::vector<Membership>& viewer, const BookAccessFacts& book) {
  if (has_role(viewer, Role::kSuperAdmin)) {
    return true;
  }
  if (has_role_in(viewer, book.owner_tenant_id, {Role::kPublisherOwner, Role::kPublisherEditor})) {
    return true;
  }
  // A proof reader reads the publisher's books as learners will, drafts included. Being a
  // learner of the workspace is not enough: only the accounts the publisher named.
  if (std::any_of(viewer.begin(), viewer.end(), [&](const Membership& m) {
        return m.tenant_id == book.owner_tenant_id && m.role == Role::kLearner && m.proof_reader;
      })) {
    return true;
  }
  if (!book.published && !book.archived) {
    return false;
  }
  // Reached only for published or archived books; archived ones stay readable through the same
  // enrolment paths.
  if (book.self_enrolled) {
    return true;
  }
  for (const auto& school : book.enrolling_schools) {
    if (has_role_in(viewer, school, {Role::kTeacher, Role::kSchoolAdmin})) {
      return true;
    }
  }
  // The parent or coach role may sit in any tenant; the link to the learner comes from the facts.
  return book.linked_learner_enrolled &&
         (has_role(viewer, Role::kParent) || has_role(viewer, Role::kCoach));
}

bool is_publisher_staff(const std::vector<Membership>& who) {
  return has_role(who, Role::kPublisherOwner) || has_role(who, Role::kPublisherEditor);
}

bool can_edit_book(const std::vector<Membership>& who, const std::string& owner_tenant_id) {
  return has_role_in(who, owner_tenant_id, {Role::kPublisherOwner, Role::kPublisherEditor});
}

// A named workspace the caller cannot edit gives nullopt, with no fallback. Without a name, the
// first owner or editor membership in list order wins.
std::optional<std::string> studio_workspace(const std::vector<Membership>& who,
                                            const std::optional<std::string>& named) {
  if (named) {
    return can_edit_book(who, *named) ? named : std::nullopt;
  }
  for (const auto& m : who) {
    if (m.role == Role::kPublisherOwner || m.role == Role::kPublisherEditor) {
      return m.tenant_id;
    }
  }
  return std::nullopt;
}

bool teaches_in(const std::vector<Membership>& who, const std::string& tenant_id) {
  return has_role_in(who, tenant_id, {Role::kTeacher, Role::kSchoolAdmin});
}

bool teaches_anywhere(const std::vector<Membership>& who) {
  return has_role(who, Role::kTeacher) || has_role(who, Role::kSchoolAdmin);
}

// For a class of school A: a teacher of school B gets kHidden, a teacher of A who does not teach
// the class gets kRefused, and an administrator of A gets kAllowed.
ClassAccess class_access(const std::vector<Membership>& who, const std::string& user_id,
                         const std::string& class_tenant, const std::string& class_teacher) {
  if (!teaches_in(who, class_tenant)) {
    return ClassAccess::kHidden;
  }
  if (class_teacher == user_id || has_role_in(who, class_tenant, {Role::kSchoolAdmin})) {
    return ClassAccess::kAllowed;
  }
  return ClassAccess::kRefused;
}

// Any membership in the tenant counts, whatever its role.
bool can_view_branding(const std::vector<Membership>& viewer, const std::string& tenant_id) {
  return has_role(viewer, Role::kSuperAdmin) ||
         std::any_of(viewer.begin(), viewer.end(),
                     [&](const Membership& m) { return m.tenant_id == tenant_id; });
}

bool can_edit_branding(const std::vector<Membership>& viewer, const std::string& tenant_id) {
  return has_role(viewer, Role::kSuperAdmin) ||
         has_role_in(viewer, tenant_id,
                     {Role::kPublisherOwner, Role::kPublisherEditor, Role::kSchoolAdmin});
}

}  // namespace quillara
