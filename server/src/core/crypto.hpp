#pragma once
// Thin wrappers over libsodium: random tokens, token hashes and password hashes.
#include <optional>
#include <string>
#include <string_view>

namespace quillara::crypto {

// Must run once before any other function here (idempotent).
void init();

// A random opaque token: `bytes` random bytes, base64url without padding.
std::string random_token(std::size_t bytes = 32);
// Hex SHA-256 of a token: what the database keeps instead of the token itself.
std::string token_hash(std::string_view token);
// Standard base64 of the SHA-256 digest (for CSP hash sources).
std::string sha256_base64(std::string_view data);
std::string base64_encode(std::string_view data);
// Standard base64 (padding required, no whitespace); false when the text is not valid base64.
bool base64_decode(std::string_view text, std::string& out);

// Random bytes (not text): secrets and keys.
std::string random_bytes(std::size_t count);

// Secret-key sealing (XSalsa20-Poly1305) with a 32-byte key: base64 of a fresh nonce followed
// by the box. `open_sealed` is empty when the key is wrong or the text was altered.
inline constexpr std::size_t kSealKeyBytes = 32;
std::string seal(std::string_view key, std::string_view plain);
std::optional<std::string> open_sealed(std::string_view key, std::string_view sealed);

enum class HashCost { kInteractive, kFast };
// Argon2id string (algorithm, parameters and salt included). kFast is for tests only.
std::string hash_password(std::string_view password, HashCost cost);
bool verify_password(const std::string& hash, std::string_view password);

}  // namespace quillara::crypto
