#pragma once
// Small pure rules of the service, kept apart from HTTP and SQL so they are tested directly.
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/clock.h"

namespace quillara {

// ---- roles and access -------------------------------------------------------------------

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
};

// Publishers see every book of their own workspace; everybody else sees published books only,
// and only those reaching them: their own enrolment, their school's enrolments (teachers and
// school administrators), their linked learners' enrolments (parents and coaches).
bool can_read_book(const std::vector<Membership>& viewer, const BookAccessFacts& book);
bool can_view_branding(const std::vector<Membership>& viewer, const std::string& tenant_id);
bool can_edit_branding(const std::vector<Membership>& viewer, const std::string& tenant_id);

// ---- retention schedule -------------------------------------------------------------------

// Review interval after the n-th failure in a row: 2 hours, 1 day, 3 days, then a week.
std::chrono::hours retention_interval(int wrong_count);

struct RetentionState {
  int wrong_count = 0;
  TimePoint first_failed_at;
  TimePoint last_failed_at;
  TimePoint next_review_at;
  bool resolved = false;
};

// The item after one answer. A wrong answer opens an item (or reopens a resolved one from
// scratch) or moves an open one a step further; a correct answer resolves an open item. nullopt
// when the answer leaves nothing to track (correct with no open item).
std::optional<RetentionState> retention_after_answer(const std::optional<RetentionState>& item,
                                                     bool correct, TimePoint now);

// ---- book content ------------------------------------------------------------------------

// Topic of a chapter: the English title, else the first entry of a multilingual title, a plain
// string title whole, else the chapter id.
std::string topic_of(const std::string& chapter_id, const nlohmann::json& title);

// A quiz component (`quiz-mcq`, `quiz-listening`) is a question when it offers at least two
// choices: its `options` when that is an array, else the older `choices`.
bool is_question(const std::string& kind, const nlohmann::json& payload);

// ---- notes and assignments ----------------------------------------------------------------

bool is_note_colour(const std::string& s);  // yellow, green, pink or blue
// Share of questions answered right as a whole percentage, halves up; 0 without questions.
int assignment_score(int right_count, int question_count);

// ---- field formats -----------------------------------------------------------------------

bool is_hex_colour(const std::string& s);           // #rrggbb
bool is_image_reference(const std::string& s);      // https://… or /media/…
bool is_identifier(const std::string& s);           // [A-Za-z0-9_.-]{1,80}
bool is_slug(const std::string& s);                 // [a-z0-9-]{1,60}
bool is_plausible_email(const std::string& s);      // x@y.z without blanks
std::string normalise_email(const std::string& s);  // trimmed, lower-case ASCII
std::string trim(const std::string& s);             // without blanks at either end
std::size_t text_length(const std::string& utf8);   // characters (code points)
bool is_multilingual_text(const nlohmann::json& v, std::size_t max_chars);

// ---- uploads ------------------------------------------------------------------------------

struct UploadRule {
  std::vector<std::string> content_types;
  std::size_t max_bytes = 0;
  bool is_public = false;  // readable without signing in (logos shown on sign-in pages)
};
std::optional<UploadRule> upload_rule(const std::string& purpose);
bool may_upload(const std::vector<Membership>& viewer, const std::string& purpose);
std::string extension_for(const std::string& content_type);
std::string content_type_for_path(const std::string& path);

}  // namespace quillara
