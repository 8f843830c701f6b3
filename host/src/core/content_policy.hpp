// The Content-Security-Policy every packaged page runs under.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quillara {

struct PolicyNonces {
  std::string_view script;
  std::string_view style;
};

// The policy for one response: the fixed directives with the platform origin
// in connect-src, the response's nonces and the page's inline-script hashes.
std::string compose_content_policy(std::string_view platform_origin, const PolicyNonces& nonces,
                                   std::span<const std::string_view> inline_script_hashes);

}  // namespace quillara
