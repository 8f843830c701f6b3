/*
 * Builds one response's Content-Security-Policy text by appending fixed directives around the
 * script and style nonces, the inline-script hashes and the platform origin.
 */
#include "core/content_policy.hpp"

namespace quillara {

std::string compose_content_policy(std::string_view platform_origin, const PolicyNonces& nonces,
                                   std::span<const std::string_view> inline_script_hashes) {
  std::string policy;
  policy.reserve(400);
  policy += "default-src 'self'; script-src 'self' 'nonce-";
  policy += nonces.script;
  policy += '\'';
  // Each hash is appended as given, space-separated after the script nonce; an empty span leaves
  // only 'self' and the nonce.
  for (auto hash : inline_script_hashes) {
    policy += ' ';
    policy += hash;
  }
  policy += "; style-src 'self' 'unsafe-inline' 'nonce-";
  policy += nonces.style;
  policy += "'; font-src 'self' data:; img-src 'self' data: blob: https:";
  policy += "; media-src 'self' blob: https:; connect-src 'self' ipc: http://ipc.localhost ";
  policy += platform_origin;
  policy += "; object-src 'none'; base-uri 'self'; frame-src 'none'";
  return policy;
}

}  // namespace quillara
