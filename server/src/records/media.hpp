#pragma once
// Media files: an upload as it is sent and answered, and the stored file's row.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db/database.hpp"
#include "http/body.hpp"

namespace quillara::records {

// Body {purpose, filename, content_type, data_base64}: the file as base64. An unknown purpose
// is refused here; whether the caller may upload for it is the service's to decide.
struct UploadRequest {
  std::string purpose;
  std::string filename;  // the client's name for it; never part of a stored path
  std::string content_type;
  std::string data_base64;

  static UploadRequest from_body(const http::Body& body);
};

struct Uploaded {
  std::string url;
  std::uint64_t byte_size = 0;
  std::string content_type;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Uploaded, url, byte_size, content_type)

struct MediaFileRow {
  std::string path;                     // below the media folder
  std::optional<std::string> owner_id;  // none for demo content
  std::string purpose;
  std::string content_type;
  std::int64_t byte_size = 0;
  std::optional<std::string> filename;
  std::string created_at;

  static MediaFileRow from_row(const db::Statement& st);
};

}  // namespace quillara::records
