#pragma once
// Reading a multipart/form-data body into its named parts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillara::http {

struct FormPart {
  std::string name;
  std::string filename;      // empty when the part is not a file
  std::string content_type;  // empty when not given
  std::string_view data;     // points into the body
};

// The parts of `body`, or nothing when `content_type` is not multipart/form-data with a
// boundary or the body does not follow it.
std::optional<std::vector<FormPart>> parse_form(std::string_view content_type,
                                                std::string_view body);

}  // namespace quillara::http
