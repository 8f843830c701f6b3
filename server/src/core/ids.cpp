/*
 * Builds a new id from the kind's prefix plus a random token.
 */
#include "core/ids.hpp"

#include "core/crypto.hpp"

namespace quillara::ids {

std::string make(const Kind& kind) {
  return std::string(kind.prefix) + crypto::random_token(kind.random_bytes);
}

}  // namespace quillara::ids
