/*
 * Pure decisions over values the caller has already loaded: role names and role checks over a
 * viewer's memberships, which the book, branding and upload permissions build on, the review
 * schedule of failed questions, checks on book content and field formats, and the mapping between
 * upload purposes, content types and file extensions. Nothing here keeps state; the role table and
 * the type table are the only shared data, each read in both directions by a pair of functions.
 */
#include "core/rules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillara {

namespace {
// Text form of each role, scanned by parse_role (exact, case-sensitive) and role_name; an enum
// value with no entry here parses as nothing and names as an empty string.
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

// Shared by is_identifier and is_slug: the string must be non-empty and at most `max` bytes, and
// every byte must pass `ok`.
bool all_of_chars(const std::string& s, std::size_t max, bool (*ok)(char)) {
  return !s.empty() && s.size() <= max && std::all_of(s.begin(), s.end(), ok);
}
}  // namespace

std::optional<Role> parse_role(const std::string& text) {
  for (const auto& [role, name] : kRoleNames) {
    if (text == name) {
      return role;
    }
  }
  return std::nullopt;
}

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

bool has_role_in(const std::vector<Membership>& ms, const std::string& tenant_id,
                 std::initializer_list<Role> roles) {
  return std::any_of(ms.begin(), ms.end(), [&](const Membership& m) {
    // Tenant and role must sit on the same membership, so a teacher in one school who is admin of
    // another is no admin of the first.
    return m.tenant_id == tenant_id && std::find(roles.begin(), roles.end(), m.role) != roles.end();
  });
}

bool can_read_book(const std::vector<Membership>& viewer, const BookAccessFacts& book) {
  // Checks run from strongest to weakest: a super admin or a publisher of the owning tenant reads
  // even unpublished books, and every later path needs the book published.
  if (has_role(viewer, Role::kSuperAdmin)) {
    return true;
  }
  if (has_role_in(viewer, book.owner_tenant_id, {Role::kPublisherOwner, Role::kPublisherEditor})) {
    return true;
  }
  if (!book.published) {
    return false;
  }
  if (book.self_enrolled) {
    return true;
  }
  for (const auto& school : book.enrolling_schools) {
    // One enrolling school is enough, and only its teachers and school admins count.
    if (has_role_in(viewer, school, {Role::kTeacher, Role::kSchoolAdmin})) {
      return true;
    }
  }
  // The parent or coach role may sit in any tenant, since the link to the learner is carried by
  // linked_learner_enrolled.
  return book.linked_learner_enrolled &&
         (has_role(viewer, Role::kParent) || has_role(viewer, Role::kCoach));
}

bool can_view_branding(const std::vector<Membership>& viewer, const std::string& tenant_id) {
  // Any role in the tenant may view its branding; editing it needs publisher owner or school admin
  // there.
  return has_role(viewer, Role::kSuperAdmin) ||
         std::any_of(viewer.begin(), viewer.end(),
                     [&](const Membership& m) { return m.tenant_id == tenant_id; });
}

bool can_edit_branding(const std::vector<Membership>& viewer, const std::string& tenant_id) {
  return has_role(viewer, Role::kSuperAdmin) ||
         has_role_in(viewer, tenant_id, {Role::kPublisherOwner, Role::kSchoolAdmin});
}

std::chrono::hours retention_interval(int wrong_count) {
  using std::chrono::hours;
  // A count of zero or below gets the shortest gap, and four or more gets 168 hours.
  if (wrong_count <= 1) {
    return hours(2);
  }
  if (wrong_count == 2) {
    return hours(24);
  }
  if (wrong_count == 3) {
    return hours(72);
  }
  return hours(168);
}

std::optional<RetentionState> retention_after_answer(const std::optional<RetentionState>& item,
                                                     bool correct, TimePoint now) {
  // A correct answer to a resolved or absent item gives nullopt; a wrong one starts a new count at
  // one.
  const bool open = item && !item->resolved;
  if (correct) {
    if (!open) {
      return std::nullopt;
    }
    RetentionState next = *item;
    next.resolved = true;
    return next;
  }
  RetentionState next;
  if (open) {
    next = *item;
    next.wrong_count += 1;
  } else {
    next.wrong_count = 1;
    next.first_failed_at = now;
  }
  next.last_failed_at = now;
  next.next_review_at = now + retention_interval(next.wrong_count);
  next.resolved = false;
  return next;
}

std::string topic_of(const std::string& chapter_id, const nlohmann::json& title) {
  // An empty string title falls through, ending at the chapter id.
  if (title.is_string() && !title.get<std::string>().empty()) {
    return title.get<std::string>();
  }
  if (title.is_object() && !title.empty()) {
    if (auto en = title.find("en"); en != title.end() && en->is_string()) {
      return en->get<std::string>();
    }
    // nlohmann::json keeps object keys sorted, so the first entry is the alphabetically first key,
    // not the one stored first.
    const auto& first = title.begin().value();
    if (first.is_string()) {
      return first.get<std::string>();
    }
  }
  return chapter_id;
}

bool is_question(const std::string& kind, const nlohmann::json& payload) {
  if (kind != "quiz-mcq" && kind != "quiz-listening") {
    return false;
  }
  if (!payload.is_object()) {
    return false;
  }
  // An `options` array decides alone: one option gives false even when `choices` holds three.
  if (const auto options = payload.find("options");
      options != payload.end() && options->is_array()) {
    return options->size() >= 2;
  }
  const auto choices = payload.find("choices");
  return choices != payload.end() && choices->is_array() && choices->size() >= 2;
}

bool is_note_colour(const std::string& s) {
  return s == "yellow" || s == "green" || s == "pink" || s == "blue";
}

int assignment_score(int right_count, int question_count) {
  // Returning 0 here keeps the division below away from a zero divisor. Example: 1 right of 8
  // gives (200 + 8) / 16 = 13, the 12.5 rounded up; 1 of 3 gives 203 / 6 = 33.
  if (question_count <= 0) {
    return 0;
  }
  // Integer arithmetic, so halves round up exactly: floor((200·r + q) / 2q).
  return (200 * right_count + question_count) / (2 * question_count);
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) {
    return "";
  }
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

std::size_t text_length(const std::string& utf8) {
  // Every byte except UTF-8 continuation bytes starts a character.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    // Example: "é" is two bytes, a lead byte and one continuation byte, so it counts once.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

bool is_hex_colour(const std::string& s) {
  return s.size() == 7 && s[0] == '#' &&
         std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(c) != 0; });
}

bool is_image_reference(const std::string& s) {
  if (s.size() > 2048) {
    return false;
  }
  // The https form needs something after the scheme; the media form may not contain ".." anywhere.
  const bool https = s.rfind("https://", 0) == 0 && s.size() > 8;
  const bool media = s.rfind("/media/", 0) == 0 && s.find("..") == std::string::npos;
  // Quotes, angle brackets, backslashes, spaces and control bytes fail either form.
  return (https || media) && std::none_of(s.begin(), s.end(), [](char c) {
           return c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == ' ' ||
                  static_cast<unsigned char>(c) < 0x20;
         });
}

bool is_identifier(const std::string& s) {
  return all_of_chars(s, 80, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
  });
}

bool is_slug(const std::string& s) {
  return all_of_chars(
      s, 60, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

bool is_plausible_email(const std::string& s) {
  if (s.size() > 254) {
    return false;
  }
  if (std::any_of(s.begin(), s.end(),
                  [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; })) {
    return false;
  }
  const auto at = s.find('@');
  // Exactly one '@', and not as the first character.
  if (at == std::string::npos || at == 0 || s.find('@', at + 1) != std::string::npos) {
    return false;
  }
  const auto dot = s.find('.', at + 2);
  return dot != std::string::npos && dot + 1 < s.size();
}

std::string normalise_email(const std::string& s) {
  // Trims only space, tab, CR and LF, fewer blanks than trim; then lower-cases ASCII bytes and
  // leaves bytes from 0x80 up, and so non-ASCII letters, unchanged.
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    return "";
  }
  const auto last = s.find_last_not_of(" \t\r\n");
  std::string out = s.substr(first, last - first + 1);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c < 0x80 ? std::tolower(c) : c); });
  return out;
}

bool is_multilingual_text(const nlohmann::json& v, std::size_t max_chars) {
  if (v.is_string()) {
    // Limits are compared with byte sizes, not with text_length.
    return v.get_ref<const std::string&>().size() <= max_chars;
  }
  // An object holds at most 40 entries, each keyed by 1 to 12 bytes and holding a string; any
  // other value type fails.
  if (!v.is_object() || v.size() > 40) {
    return false;
  }
  for (const auto& [lang, text] : v.items()) {
    if (lang.empty() || lang.size() > 12 || !text.is_string() ||
        text.get_ref<const std::string&>().size() > max_chars) {
      return false;
    }
  }
  return true;
}

std::optional<UploadRule> upload_rule(const std::string& purpose) {
  constexpr std::size_t kMiB = std::size_t{1024} * 1024;
  if (purpose == "avatar") {
    return UploadRule{{"image/png", "image/jpeg", "image/webp"}, 5 * kMiB};
  }
  if (purpose == "logo") {
    // Logos are the only purpose with is_public set.
    return UploadRule{{"image/png", "image/jpeg", "image/webp", "image/svg+xml"}, 2 * kMiB, true};
  }
  if (purpose == "attachment") {
    return UploadRule{{"image/png", "image/jpeg", "image/webp", "image/gif", "image/svg+xml",
                       "audio/mpeg", "audio/wav", "audio/x-wav", "audio/ogg", "audio/webm",
                       "audio/mp4", "video/mp4", "video/webm", "application/pdf"},
                      20 * kMiB};
  }
  return std::nullopt;
}

bool may_upload(const std::vector<Membership>& viewer, const std::string& purpose) {
  // A viewer without memberships may upload nothing, not even an avatar; a viewer with any
  // membership may upload an avatar.
  if (viewer.empty()) {
    return false;
  }
  if (purpose == "avatar") {
    return true;
  }
  // The first membership whose role grants the purpose returns true, other roles fall through to
  // the next membership: logos need super admin, publisher owner or school admin, and attachments
  // also admit editors and teachers.
  for (const auto& m : viewer) {
    switch (m.role) {
      case Role::kSuperAdmin:
      case Role::kPublisherOwner:
      case Role::kSchoolAdmin:
        return true;
      case Role::kPublisherEditor:
      case Role::kTeacher:
        if (purpose == "attachment") {
          return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

namespace {
// Extension and content type pairs, read from type to extension by extension_for and from
// extension to type by content_type_for_path.
constexpr std::array<std::pair<const char*, const char*>, 22> kTypes{{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
    {"gif", "image/gif"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},
    {"weba", "audio/webm"},
    {"m4a", "audio/mp4"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"pdf", "application/pdf"},
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"woff2", "font/woff2"},
    {"txt", "text/plain; charset=utf-8"},
}};
}  // namespace

std::string extension_for(const std::string& content_type) {
  // audio/x-wav is accepted for attachments but has no table entry, so it is mapped here.
  if (content_type == "audio/x-wav") {
    return "wav";
  }
  for (const auto& [ext, type] : kTypes) {
    // The first matching entry wins, so image/jpeg gives "jpg"; a type with parameters must match
    // the table text exactly, and anything unmatched becomes "bin".
    if (content_type == type && std::string(ext) != "jpeg") {
      return ext;
    }
  }
  return "bin";
}

std::string content_type_for_path(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory, so "a.b/readme" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return "application/octet-stream";
  }
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Extensions that are served but missing from the table are decided before the table is
  // searched.
  if (ext == "mjs") {
    return "text/javascript; charset=utf-8";
  }
  if (ext == "map") {
    return "application/json";
  }
  if (ext == "woff") {
    return "font/woff";
  }
  if (ext == "ttf") {
    return "font/ttf";
  }
  if (ext == "xml") {
    return "application/xml";
  }
  if (ext == "exe") {
    return "application/vnd.microsoft.portable-executable";
  }
  if (ext == "msi") {
    return "application/x-msi";
  }
  if (ext == "apk") {
    return "application/vnd.android.package-archive";
  }
  if (ext == "deb") {
    return "application/vnd.debian.binary-package";
  }
  if (ext == "sig") {
    return "application/octet-stream";
  }
  for (const auto& [e, type] : kTypes) {
    if (ext == e) {
      return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace quillara
