// Finds the inline scripts of an HTML document, for their CSP hashes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillara::tools {

// The text of every <script> element without a src attribute, exactly as it
// stands between the start and the end tag.
std::vector<std::string_view> inline_scripts(std::string_view html);

// The CSP source expression allowing a script: 'sha256-<base64 digest>'.
std::string csp_hash(std::string_view script);

}  // namespace quillara::tools
