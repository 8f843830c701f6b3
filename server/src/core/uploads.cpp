/*
 * Decides which files may be uploaded for each purpose and by whom, and maps between content types
 * and file extensions. upload_rule turns a purpose name into an UploadRule, whose accepts,
 * limit_for and largest answer from its two type lists; only the attachment rule has audio types,
 * and it copies them and their size limit from shared_rules(). may_upload checks the viewer's
 * memberships against the purpose. The one kTypes table serves both extension_for (type to
 * extension) and content_type_for_path (extension to type).
 */
#include "core/uploads.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "core/shared_rules.hpp"

namespace quillara {

namespace {
// Exact, case-sensitive match, so "image/PNG" or "image/png; charset=x" counts as not listed.
bool listed(const std::vector<std::string>& types, const std::string& type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}
}  // namespace

bool UploadRule::accepts(const std::string& content_type) const {
  return listed(content_types, content_type) || listed(audio_types, content_type);
}

// Audio is checked first, so a type in both lists gets audio_max_bytes. For the attachment rule,
// "image/png" gives 20 MiB and an unlisted type gives 0.
std::size_t UploadRule::limit_for(const std::string& content_type) const {
  if (listed(audio_types, content_type)) {
    return audio_max_bytes;
  }
  return listed(content_types, content_type) ? max_bytes : 0;
}

// With no audio types, audio_max_bytes is left out of the maximum.
std::size_t UploadRule::largest() const {
  return audio_types.empty() ? max_bytes : std::max(max_bytes, audio_max_bytes);
}

// An unknown purpose gives nullopt. Only the logo rule is public. kMiB is 1048576, so an avatar
// may be 5242880 bytes.
std::optional<UploadRule> upload_rule(const std::string& purpose) {
  constexpr std::size_t kMiB = std::size_t{1024} * 1024;
  if (purpose == "avatar") {
    return UploadRule{.content_types = {"image/png", "image/jpeg", "image/webp"},
                      .max_bytes = 5 * kMiB};
  }
  if (purpose == "logo") {
    return UploadRule{.content_types = {"image/png", "image/jpeg", "image/webp", "image/svg+xml"},
                      .max_bytes = 2 * kMiB,
                      .is_public = true};
  }
  if (purpose == "attachment") {
    const auto& audio = shared_rules().audio;
    return UploadRule{
        .content_types = {"image/png", "image/jpeg", "image/webp", "image/gif", "image/svg+xml",
                          "video/mp4", "video/webm", "application/pdf"},
        .max_bytes = 20 * kMiB,
        .audio_types = audio.types,
        .audio_max_bytes = audio.max_bytes};
  }
  return std::nullopt;
}

// No memberships means no upload, even for an avatar; any single membership is enough for an
// avatar. A role that does not grant the purpose only breaks out of the switch, so the loop goes
// on and one granting membership among several suffices.
bool may_upload(const std::vector<Membership>& viewer, const std::string& purpose) {
  if (viewer.empty()) {
    return false;
  }
  if (purpose == "avatar") {
    return true;
  }
  for (const auto& m : viewer) {
    switch (m.role) {
      case Role::kSuperAdmin:
      case Role::kPublisherOwner:
      case Role::kSchoolAdmin:
        return true;
      case Role::kPublisherEditor:  // dresses the workspace: its logo
        if (purpose == "attachment" || purpose == "logo") {
          return true;
        }
        break;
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
// The size 22 must match the entries. Order matters to extension_for, which returns the first
// extension listed for a type.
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

// Reverse lookup through kTypes, skipping "jpeg" so "image/jpeg" gives "jpg". "audio/webm" gives
// "weba" and "video/webm" gives "webm". Types with parameters match only as the whole string, and
// anything unmatched gives "bin".
std::string extension_for(const std::string& content_type) {
  // Other names browsers give the same formats when a file is chosen.
  if (content_type == "audio/x-wav") {
    return "wav";
  }
  if (content_type == "audio/x-m4a") {
    return "m4a";
  }
  if (content_type == "audio/mp3") {
    return "mp3";
  }
  for (const auto& [ext, type] : kTypes) {
    if (content_type == type && std::string(ext) != "jpeg") {
      return ext;
    }
  }
  return "bin";
}

// The extension is the text after the last dot, and only when that dot comes after the last slash:
// "/a.b/file" has none. It is lowercased, so "LOGO.PNG" gives "image/png"; "archive.tar.gz" looks
// up "gz" and "file." looks up an empty extension, both ending as "application/octet-stream".
std::string content_type_for_path(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return "application/octet-stream";
  }
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // These extensions are answered before the table; extension_for never produces them.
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
