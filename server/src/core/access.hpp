#pragma once
// Roles, and who may read a book or see and change a workspace's branding.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quillara {

enum class Role {
  kSuperAdmin,
  kPublisherOwner,
  kPublisherEditor,
  kSchoolAdmin,
  kTeacher,
  kLearner,
  kParent,
  kCoach
};

std::optional<Role> parse_role(const std::string& text);
std::string role_name(Role role);

struct Membership {
  std::string tenant_id;
  Role role;
  bool proof_reader = false;  // a learner the publisher named its proof reader
};

bool has_role(const std::vector<Membership>& ms, Role role);
bool has_role_in(const std::vector<Membership>& ms, const std::string& tenant_id,
                 std::initializer_list<Role> roles);

// What the database knows about one book in relation to one viewer.
struct BookAccessFacts {
  std::string owner_tenant_id;
  bool published = false;
  bool self_enrolled = false;
  std::set<std::string> enrolling_schools;  // schools whose learners are enrolled in the book
  bool linked_learner_enrolled = false;     // a learner the viewer is parent or coach of
  // Archived books take no new readers, but those who had one keep reading it.
  bool archived = false;
};

// Publishers (and the learners of their workspace they named proof readers) see every book
// of their own workspace; everybody else sees published books only (and archived ones they could
// read before it was archived), and only those reaching them: their own enrolment, their school's
// enrolments (teachers and school administrators), their linked learners' enrolments (parents and
// coaches).
bool can_read_book(const std::vector<Membership>& viewer, const BookAccessFacts& book);
// Publishing: owners and editors of a publisher write its books' content. Anybody who is staff
// of no publisher is refused outright; staff of another publisher do not see the book at all.
bool is_publisher_staff(const std::vector<Membership>& who);
bool can_edit_book(const std::vector<Membership>& who, const std::string& owner_tenant_id);
// The publisher workspace a studio call works in: the one named, when the caller is its owner or
// editor; left out, the caller's first such workspace. None when nothing fits.
std::optional<std::string> studio_workspace(const std::vector<Membership>& who,
                                            const std::optional<std::string>& named);
// Teaching: teachers and school administrators of a school work with its classes.
bool teaches_in(const std::vector<Membership>& who, const std::string& tenant_id);
bool teaches_anywhere(const std::vector<Membership>& who);

enum class ClassAccess {
  kAllowed,
  kRefused,  // a class of the caller's school they may not open: 403
  kHidden,   // a class of a school the caller does not teach in: as if it did not exist, 404
};
// A teacher opens the classes they teach; a school administrator every class of the school.
ClassAccess class_access(const std::vector<Membership>& who, const std::string& user_id,
                         const std::string& class_tenant, const std::string& class_teacher);

bool can_view_branding(const std::vector<Membership>& viewer, const std::string& tenant_id);
// A publisher's owners and editors, a school's administrators (and platform administrators)
// dress the workspace.
bool can_edit_branding(const std::vector<Membership>& viewer, const std::string& tenant_id);

}  // namespace quillara
