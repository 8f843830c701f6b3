#pragma once
// Uploaded and seeded media files under DIR/media, served to signed-in users (files under
// public/ — workspace logos and book covers shown on public pages — to everybody).
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/principal.h"
#include "db/database.h"
#include "http/body.h"

namespace quillara::service {

struct MediaFile {
  std::filesystem::path file;
  std::string content_type;
};

class MediaService {
 public:
  MediaService(db::Database& db, const Clock& clock, std::filesystem::path media_dir)
      : db_(db), clock_(clock), media_dir_(std::move(media_dir)) {}

  // Decodes and stores an upload; replies {url, byte_size, content_type}.
  nlohmann::json upload(const Principal& who, const http::Body& body);
  // The file for "<rest>" of /media/file/<rest>; 401 when a signed-in caller is needed.
  MediaFile file(const std::optional<Principal>& who, const std::string& rest);

  // Registers a file already placed below the media folder (demo content).
  static void register_file(db::Connection& conn, const std::string& rel,
                            const std::string& content_type, std::uintmax_t size,
                            const std::string& now);

 private:
  db::Database& db_;
  const Clock& clock_;
  std::filesystem::path media_dir_;
};

}  // namespace quillara::service
