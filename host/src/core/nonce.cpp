/*
 * Produces random nonces with libsodium, initialising it once per process.
 */
#include "core/nonce.hpp"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace quillara {

std::string make_nonce() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) {
    throw std::runtime_error("the secure random source is unavailable");
  }
  std::array<unsigned char, kNonceBytes> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // The encoded length includes a terminating NUL, so the text is cut at the first NUL: 16 bytes
  // give 24 base64 characters.
  std::string text(sodium_base64_ENCODED_LEN(kNonceBytes, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.find('\0'));
  return text;
}

}  // namespace quillara
