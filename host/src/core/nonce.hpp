#pragma once

#include <string>

namespace quillara {

// Bytes of randomness in one nonce (128 bits).
inline constexpr std::size_t kNonceBytes = 16;

// A fresh nonce from the system's secure random source, in standard base64.
std::string make_nonce();

}  // namespace quillara
