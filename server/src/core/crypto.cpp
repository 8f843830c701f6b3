/*
 * Wraps libsodium for random tokens, hashing, sealed secrets, base64 and password hashes. init
 * must succeed before any other function here runs, since libsodium needs sodium_init first. seal
 * and open_sealed share one byte layout and one base64 variant. hash_password writes a string that
 * verify_password reads back.
 */
#include "core/crypto.hpp"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace quillara::crypto {

void init() {
  if (sodium_init() < 0) {
    throw std::runtime_error("libsodium could not be initialised");
  }
}

namespace {
// The encoded length libsodium reports includes a terminating NUL, which is written into the
// string and then cut off.
std::string to_base64(const unsigned char* data, std::size_t len, int variant) {
  std::string out(sodium_base64_encoded_len(len, variant), '\0');
  sodium_bin2base64(out.data(), out.size(), data, len, variant);
  out.resize(out.size() - 1);  // drop the terminating NUL
  return out;
}
}  // namespace

std::string random_token(std::size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  randombytes_buf(buf.data(), buf.size());
  // URL-safe base64 without padding, so 32 random bytes give 43 characters.
  return to_base64(buf.data(), buf.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

std::string token_hash(std::string_view token) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  // The token is reduced to its SHA-256 digest as 64 lowercase hex characters, so equal tokens
  // give equal hashes.
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

std::string sha256_base64(std::string_view data) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // Standard alphabet with padding, so a 32-byte digest gives 44 characters.
  return to_base64(digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
}

std::string random_bytes(std::size_t count) {
  std::string out(count, '\0');
  randombytes_buf(out.data(), out.size());
  return out;
}

std::string seal(std::string_view key, std::string_view plain) {
  if (key.size() != crypto_secretbox_KEYBYTES) {
    throw std::invalid_argument("seal: key must have 32 bytes");
  }
  // Layout is the random nonce, then the MAC and ciphertext that crypto_secretbox_easy writes
  // together, all then base64-encoded; a 10-byte text gives 24 + 16 + 10 = 50 bytes.
  std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  // A fresh nonce is drawn on each call, so sealing the same text twice gives different output.
  randombytes_buf(bytes, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(bytes + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), bytes,
                        reinterpret_cast<const unsigned char*>(key.data()));
  return base64_encode(out);
}

std::optional<std::string> open_sealed(std::string_view key, std::string_view sealed) {
  std::string raw;
  // A wrong key length, invalid base64 or a text too short to hold the nonce and MAC gives nullopt
  // before any decryption.
  if (key.size() != crypto_secretbox_KEYBYTES || !base64_decode(sealed, raw) ||
      raw.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return std::nullopt;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  std::string plain(raw.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  // A failed MAC check, from a wrong key or altered bytes, also gives nullopt.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 bytes + crypto_secretbox_NONCEBYTES,
                                 raw.size() - crypto_secretbox_NONCEBYTES, bytes,
                                 reinterpret_cast<const unsigned char*>(key.data())) != 0) {
    return std::nullopt;
  }
  return plain;
}

std::string base64_encode(std::string_view data) {
  return to_base64(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                   sodium_base64_VARIANT_ORIGINAL);
}

bool base64_decode(std::string_view text, std::string& out) {
  // Three bytes for every four characters, plus three, leaves enough room for the decoded bytes.
  out.assign(text.size() / 4 * 3 + 3, '\0');
  std::size_t len = 0;
  const char* end = nullptr;
  // No characters are ignored, and the decoder must consume the whole text, so embedded spaces or
  // trailing bytes make decoding fail.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    out.clear();
    return false;
  }
  out.resize(len);
  return true;
}

std::string hash_password(std::string_view password, HashCost cost) {
  char out[crypto_pwhash_STRBYTES];
  // kFast uses libsodium's minimum limits; any other cost uses the interactive limits.
  const auto ops =
      cost == HashCost::kFast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const auto mem =
      cost == HashCost::kFast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops, mem,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("password hashing ran out of memory");
  }
  // The result is an Argon2id string that records its own parameters and salt, so verify_password
  // needs no cost setting.
  return out;
}

bool verify_password(const std::string& hash, std::string_view password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace quillara::crypto
