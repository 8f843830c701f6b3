/*
 * Hashes release files with OpenSSL's EVP SHA-256, either piece by piece or from a file in blocks.
 * It also does hex and strict base64 coding and Ed25519 signing and checking through libsodium.
 * Each public function that calls libsodium first runs ensure_sodium, so callers need no separate
 * setup step.
 */
#include "update/release_signature.hpp"

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>

namespace quillara::update {
namespace {

// sodium_init may be called any number of times; it returns 1 when the library is already set up,
// and only a negative result is a failure.
void ensure_sodium() {
  if (sodium_init() < 0) {
    throw std::runtime_error("libsodium cannot be initialised");
  }
}

const unsigned char* text_bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());  // NOLINT
}

// Folds ASCII letters only, with no dependence on the locale, as hex digests need.
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void Sha256::ContextDeleter::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

// When allocation or setup fails, the constructor throws, so every constructed Sha256 holds a
// context ready for update.
Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("OpenSSL cannot provide SHA-256");
  }
}

void Sha256::update(std::span<const unsigned char> data) {
  // Cannot fail for an initialised SHA-256 context.
  (void)EVP_DigestUpdate(context_.get(), data.data(), data.size());
}

// Resetting the context right after finalising lets the same object hash a new stream. SHA-256
// gives 32 bytes, so the buffer holds 65 chars: 64 digits plus the NUL that sodium_bin2hex writes.
std::string Sha256::finish_hex() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  (void)EVP_DigestFinal_ex(context_.get(), digest.data(), &length);
  (void)EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr);
  ensure_sodium();
  std::string hex(std::size_t{length} * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), length);
  hex.pop_back();  // the terminating NUL
  return hex;
}

std::string sha256_hex(std::span<const unsigned char> data) {
  Sha256 hash;
  hash.update(data);
  return hash.finish_hex();
}

std::string sha256_file_hex(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  // Small enough to stay in the processor's cache between read and hash;
  // reads this large go from the file straight into the block.
  constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
  std::string block(kBlockBytes, '\0');
  Sha256 hash;
  // The last read may be short; gcount still passes the partial block to the hash. An empty file
  // gives one read of 0 bytes, which yields the digest of nothing.
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    hash.update({text_bytes(block), static_cast<std::size_t>(in.gcount())});
  }
  // End of file also clears the stream's good state, so only bad() marks a real read failure.
  if (in.bad()) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return hash.finish_hex();
}

// The length is checked first, so std::equal never reads past the end of `expected`. For example,
// "AB12" matches "ab12".
bool digest_matches(std::string_view actual, std::string_view expected) {
  return actual.size() == expected.size() &&
         std::equal(actual.begin(), actual.end(), expected.begin(),
                    [](char a, char b) { return lower_ascii(a) == lower_ascii(b); });
}

std::optional<Bytes> decode_base64_strict(std::string_view text) {
  ensure_sodium();
  // Four base64 characters decode to at most three bytes; the extra three bytes leave room for a
  // trailing partial group. For example, 8 characters get a 9-byte buffer.
  Bytes bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // With no ignore set, libsodium stops at the first character that is not base64. The `end` check
  // then rejects text with anything left over, such as whitespace or a newline.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  // libsodium accepts non-zero bits in the last character; the canonical form
  // is the one whose re-encoding gives the same text.
  if (encode_base64(bytes) != text) {
    return std::nullopt;
  }
  return bytes;
}

std::string encode_base64(std::span<const unsigned char> data) {
  ensure_sodium();
  // The encoded length counts the NUL terminator. For example, 3 bytes give 4 characters plus 1.
  std::string text(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), data.data(), data.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // the terminating NUL
  return text;
}

// For example, prefix "P", version "1.2" and digest "ab" give "P1.2|ab". The '|' keeps the version
// apart from the digest.
std::string signed_message(std::string_view prefix, std::string_view version,
                           std::string_view digest_hex) {
  std::string message;
  message.reserve(prefix.size() + version.size() + 1 + digest_hex.size());
  message.append(prefix).append(version).append("|").append(digest_hex);
  return message;
}

bool is_valid_public_key(std::span<const unsigned char> key) {
  ensure_sodium();
  // The size test comes first, so the point check never reads a buffer shorter than 32 bytes.
  return key.size() == crypto_sign_PUBLICKEYBYTES &&
         crypto_core_ed25519_is_valid_point(key.data()) == 1;
}

bool verify_signature(std::span<const unsigned char> signature, std::string_view message,
                      std::span<const unsigned char> public_key) {
  ensure_sodium();
  // Both size checks run before libsodium reads the fixed-length signature and key.
  return signature.size() == crypto_sign_BYTES && public_key.size() == crypto_sign_PUBLICKEYBYTES &&
         crypto_sign_verify_detached(signature.data(), text_bytes(message), message.size(),
                                     public_key.data()) == 0;
}

Bytes sign_message(std::string_view message, std::span<const unsigned char> secret_key) {
  ensure_sodium();
  if (secret_key.size() != crypto_sign_SECRETKEYBYTES) {
    throw std::invalid_argument("an Ed25519 secret key has 64 bytes");
  }
  Bytes signature(crypto_sign_BYTES);
  crypto_sign_detached(signature.data(), nullptr, text_bytes(message), message.size(),
                       secret_key.data());
  return signature;
}

}  // namespace quillara::update
