#pragma once
// Uploaded and seeded media files under DIR/media. Files under public/ (workspace logos and
// book covers shown on public pages) go to everybody, the rest only to callers entitled to them.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "http/router.hpp"
#include "records/media.hpp"

namespace quillara::service {

struct MediaFile {
  std::filesystem::path file;
  std::string content_type;
};

class MediaService {
 public:
  // `quota_bytes`: how many upload bytes one user may keep.
  MediaService(db::Database& db, const Clock& clock, std::filesystem::path media_dir,
               std::uintmax_t quota_bytes = std::uintmax_t{200} * 1024 * 1024)
      : db_(db), clock_(clock), media_dir_(std::move(media_dir)), quota_bytes_(quota_bytes) {}

  // The body limit of an upload, decided before its body is read: the named purpose's largest
  // file (`?purpose=`), else the largest the caller may upload for any purpose, as base64 in
  // its JSON form. 403 for a caller who may upload nothing (or not for that purpose), 429 when
  // the caller already has kUploadsInFlight uploads under way; the grant holds one of them.
  http::BodyGrant upload_grant(const std::optional<Principal>& who, const std::string& purpose);
  // Decodes and stores an upload.
  records::Uploaded upload(const Principal& who, const records::UploadRequest& request);
  // The file for "<rest>" of /media/file/<rest>: files under public/ to anybody; a book's files
  // (books/<id>/…) to callers who may read the book; uploads to their owner's workspaces; 401
  // when a signed-in caller is needed, 403 when this caller may not have it.
  MediaFile file(const std::optional<Principal>& who, const std::string& rest);

  // Registers a file already placed below the media folder (demo content).
  static void register_file(db::Connection& conn, const std::string& rel,
                            const std::string& content_type, std::uintmax_t size,
                            const std::string& now);

 private:
  db::Database& db_;
  const Clock& clock_;
  std::filesystem::path media_dir_;
  std::uintmax_t quota_bytes_;
  std::mutex in_flight_mutex_;
  std::unordered_map<std::string, int> in_flight_;  // uploads under way per user
};

// Uploads one user may have under way at once.
inline constexpr int kUploadsInFlight = 3;

}  // namespace quillara::service
