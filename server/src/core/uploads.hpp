#pragma once
// What may be uploaded, by whom, and the content types of stored files.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/access.hpp"

namespace quillara {

struct UploadRule {
  std::vector<std::string> content_types;
  std::size_t max_bytes = 0;
  bool is_public = false;  // readable without signing in (logos shown on sign-in pages)
  // Audio clips follow the shared audio rules: their own size limit instead of `max_bytes`.
  std::vector<std::string> audio_types{};
  std::size_t audio_max_bytes = 0;

  bool accepts(const std::string& content_type) const;
  // The largest file of this type; 0 for a type the rule does not accept.
  std::size_t limit_for(const std::string& content_type) const;
  // The largest file of any accepted type.
  std::size_t largest() const;
};
std::optional<UploadRule> upload_rule(const std::string& purpose);
bool may_upload(const std::vector<Membership>& viewer, const std::string& purpose);
std::string extension_for(const std::string& content_type);
std::string content_type_for_path(const std::string& path);

}  // namespace quillara
