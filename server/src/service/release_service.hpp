#pragma once
// The release manifest (DIR/releases.json) that the clients' update checks read.
#include <filesystem>
#include <nlohmann/json.hpp>

namespace quillara::service {

// A release list made of the manifest's valid records: an object whose `desktop` and
// `android` entries each need a `version` of dotted numbers, a `url`, and, when present, a
// `sha256` of 64 hex digits and `sig`/`version_code` of the right types. Invalid records are
// left out; other top-level keys are kept as they are.
nlohmann::json validated_releases(const nlohmann::json& manifest);

class ReleaseService {
 public:
  explicit ReleaseService(std::filesystem::path file) : file_(std::move(file)) {}
  // {} when no manifest exists; throws when the file is not a JSON object.
  nlohmann::json current() const;

 private:
  std::filesystem::path file_;
};

}  // namespace quillara::service
