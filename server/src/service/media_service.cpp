#include "service/media_service.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "core/crypto.h"
#include "core/uploads.h"
#include "http/errors.h"
#include "http/static_site.h"

namespace quillara::service {

namespace fs = std::filesystem;
using nlohmann::json;

void MediaService::register_file(db::Connection& conn, const std::string& rel,
                                 const std::string& content_type, std::uintmax_t size,
                                 const std::string& now) {
  conn.run(
      "INSERT OR REPLACE INTO media_files (path, owner_id, purpose, content_type, byte_size, "
      "filename, created_at) VALUES (?, NULL, 'demo', ?, ?, NULL, ?)",
      rel, content_type, static_cast<std::int64_t>(size), now);
}

json MediaService::upload(const Principal& who, const http::Body& body) {
  const std::string purpose = body.required_string("purpose", 40);
  const auto rule = upload_rule(purpose);
  if (!rule) {
    throw http::bad_request("Unknown upload purpose '" + purpose + "'.");
  }
  if (!may_upload(who.memberships, purpose)) {
    throw http::forbidden("Your role may not upload files for this purpose.");
  }
  const std::string filename = body.optional_string("filename", 255).value_or("");
  const std::string content_type = body.required_string("content_type", 100);
  if (std::find(rule->content_types.begin(), rule->content_types.end(), content_type) ==
      rule->content_types.end()) {
    throw http::ApiError(415, "unsupported_type",
                         "Files of type '" + content_type + "' can't be uploaded here.");
  }
  const std::string encoded = body.required_string("data_base64", SIZE_MAX);
  if (encoded.size() > (rule->max_bytes + 2) / 3 * 4) {
    throw http::ApiError(413, "payload_too_large", "The file is too large.");
  }
  std::string bytes;
  if (!crypto::base64_decode(encoded, bytes)) {
    throw http::bad_request("Field 'data_base64' is not valid base64.");
  }
  if (bytes.empty()) {
    throw http::bad_request("The file is empty.");
  }
  if (bytes.size() > rule->max_bytes) {
    throw http::ApiError(413, "payload_too_large", "The file is too large.");
  }

  // The stored name is random; the client's file name never becomes part of a path.
  const std::string rel = std::string(rule->is_public ? "public/" : "") + purpose + "/" +
                          crypto::random_token(16) + "." + extension_for(content_type);
  const fs::path target = media_dir_ / rel;
  fs::create_directories(target.parent_path());
  {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      throw std::runtime_error("could not write " + target.string());
    }
  }
  auto conn = db_.acquire();
  conn->run(
      "INSERT INTO media_files (path, owner_id, purpose, content_type, byte_size, filename, "
      "created_at) VALUES (?,?,?,?,?,?,?)",
      rel, who.user_id, purpose, content_type, static_cast<std::int64_t>(bytes.size()), filename,
      to_iso(clock_.now()));
  return {{"url", "/media/" + rel}, {"byte_size", bytes.size()}, {"content_type", content_type}};
}

MediaFile MediaService::file(const std::optional<Principal>& who, const std::string& rest) {
  const bool is_public = rest.rfind("public/", 0) == 0;
  if (!is_public && !who) {
    throw http::unauthorized();
  }
  const auto path = http::safe_join(media_dir_, rest);
  if (!path) {
    throw http::not_found("No such file.");
  }
  auto conn = db_.acquire();
  auto st = conn->prepare("SELECT content_type FROM media_files WHERE path = ?");
  st->bind(1, rest);
  std::error_code ec;
  if (!st->step() || !fs::is_regular_file(*path, ec)) {
    throw http::not_found("No such file.");
  }
  return {*path, st->text(0)};
}

}  // namespace quillara::service
