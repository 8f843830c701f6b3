// Digests, strict base64 and Ed25519 for release files: shared by the
// installer (which verifies) and the release tool (which signs).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// OpenSSL's digest context (EVP_MD_CTX), kept out of this header.
struct evp_md_ctx_st;

namespace quillara::update {

using Bytes = std::vector<unsigned char>;

inline constexpr std::size_t kPublicKeyBytes = 32;
inline constexpr std::size_t kSignatureBytes = 64;

// SHA-256 fed piece by piece, so a release is hashed while it streams in or
// is read. OpenSSL's EVP digest uses the processor's SHA instructions where
// it has them.
class Sha256 {
 public:
  Sha256();  // throws std::runtime_error when OpenSSL cannot provide SHA-256
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  Sha256(Sha256&&) = delete;
  Sha256& operator=(Sha256&&) = delete;
  ~Sha256() = default;

  void update(std::span<const unsigned char> data);
  // The digest of everything fed so far, as 64 lower-case hexadecimal digits;
  // the hash starts over afterwards.
  std::string finish_hex();

 private:
  struct ContextDeleter {
    void operator()(evp_md_ctx_st* context) const;
  };
  std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
};

// SHA-256 of `data` as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::span<const unsigned char> data);

// SHA-256 of the file's contents, read in blocks; throws std::system_error
// when the file cannot be read.
std::string sha256_file_hex(const std::filesystem::path& path);

// Same length and equal ignoring ASCII case.
bool digest_matches(std::string_view actual, std::string_view expected);

// Standard base64 with padding; nullopt unless `text` is exactly the canonical
// encoding of the bytes it decodes to (no whitespace, no stray bits).
std::optional<Bytes> decode_base64_strict(std::string_view text);
std::string encode_base64(std::span<const unsigned char> data);

// `prefix` + `version` + "|" + `digest_hex`: the text a release signature covers.
std::string signed_message(std::string_view prefix, std::string_view version,
                           std::string_view digest_hex);

// A 32-byte encoding of a valid Ed25519 point.
bool is_valid_public_key(std::span<const unsigned char> key);

// Ed25519 (RFC 8032) detached verification; the sizes must be right.
bool verify_signature(std::span<const unsigned char> signature, std::string_view message,
                      std::span<const unsigned char> public_key);

// Signs `message` with a 64-byte Ed25519 secret key (release tool only).
Bytes sign_message(std::string_view message, std::span<const unsigned char> secret_key);

}  // namespace quillara::update
