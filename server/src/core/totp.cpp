/*
 * Provides the authenticator-code pieces: base32 for the shared secret, the HMAC-SHA-1 code of a
 * counter, checking a typed code against the current time step and its neighbours, and the otpauth
 * address for the enrolment QR code. accept derives the step from the time and calls hotp once for
 * each candidate step. otpauth_uri expects the secret already in base32, as base32_encode writes
 * it, and puts it into the address unescaped.
 */
#include "core/totp.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <array>
#include <cctype>

namespace quillara::totp {

namespace {

std::string uri_escape(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Letters, digits, "-", ".", "_", "~" and "@" pass. Every other byte, each byte of a multibyte
    // character included, becomes %XX in upper-case hex, so a space becomes %20.
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '@') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

std::string base32_encode(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char ch : bytes) {
    // Only the low `bits` bits of buffer still matter and the mask drops the older ones. bits
    // never exceeds 12, so 32 bits are always enough.
    buffer = (buffer << 8) | static_cast<unsigned char>(ch);
    bits += 8;
    while (bits >= 5) {
      out += kAlphabet[(buffer >> (bits - 5)) & 0x1F];
      bits -= 5;
    }
  }
  // Leftover bits are filled with zeros on the right to make one more character. One byte gives 8
  // bits: one character of 5 bits, then one of 3 padded, so 2 characters and no "=".
  if (bits > 0) {
    out += kAlphabet[(buffer << (5 - bits)) & 0x1F];
  }
  return out;
}

std::optional<std::string> base32_decode(std::string_view text) {
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char ch : text) {
    // Padding and the blanks or dashes used to group the secret are skipped wherever they appear.
    if (ch == '=' || ch == ' ' || ch == '-') {
      continue;
    }
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    int value = 0;
    if (c >= 'A' && c <= 'Z') {
      value = c - 'A';
    } else if (c >= '2' && c <= '7') {
      value = c - '2' + 26;
    } else {
      return std::nullopt;
    }
    buffer = (buffer << 5) | static_cast<std::uint32_t>(value);
    bits += 5;
    // A byte is written as soon as 8 bits are collected. Fewer than 8 leftover bits are dropped,
    // so the two characters of one encoded byte give back just that byte.
    if (bits >= 8) {
      out += static_cast<char>((buffer >> (bits - 8)) & 0xFF);
      bits -= 8;
    }
  }
  return out;
}

std::string hotp(std::string_view secret, std::uint64_t counter, int digits) {
  std::array<unsigned char, 8> message{};
  // The counter goes in as 8 bytes, most significant first.
  for (int i = 7; i >= 0; --i) {
    message[static_cast<std::size_t>(i)] = static_cast<unsigned char>(counter & 0xFF);
    counter >>= 8;
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int mac_length = 0;
  HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()), message.data(), message.size(),
       mac.data(), &mac_length);
  // The low four bits of the last MAC byte choose an offset from 0 to 15. The four bytes from
  // there, with the top bit cleared, form a 31-bit number.
  const unsigned offset = mac[mac_length - 1] & 0x0F;
  const std::uint32_t binary = ((mac[offset] & 0x7FU) << 24) | (mac[offset + 1] << 16) |
                               (mac[offset + 2] << 8) | mac[offset + 3];
  std::uint32_t modulus = 1;
  for (int i = 0; i < digits; ++i) {
    modulus *= 10;
  }
  // Keeps the last `digits` decimal digits, padded on the left: a remainder of 4821 with 6 digits
  // gives "004821".
  std::string code = std::to_string(binary % modulus);
  return std::string(static_cast<std::size_t>(digits) - code.size(), '0') + code;
}

std::optional<std::int64_t> accept(std::string_view secret, std::string_view code,
                                   std::int64_t unix_seconds, std::int64_t last_used_step) {
  if (code.size() != static_cast<std::size_t>(kDigits)) {
    return std::nullopt;
  }
  const std::int64_t now = step_of(unix_seconds);
  // A code is accepted one step, 30 seconds, either side of its own step. Steps at or before
  // last_used_step are skipped, so an accepted code, and any code older than it, is refused
  // afterwards.
  for (const std::int64_t step : {now - 1, now, now + 1}) {
    if (step <= last_used_step || step < 0) {
      continue;
    }
    const std::string expected = hotp(secret, static_cast<std::uint64_t>(step));
    // Constant time, so the comparison says nothing about how many digits were right.
    if (sodium_memcmp(expected.data(), code.data(), expected.size()) == 0) {
      return step;
    }
  }
  return std::nullopt;
}

std::string otpauth_uri(const std::string& issuer, const std::string& account,
                        const std::string& secret_base32) {
  return "otpauth://totp/" + uri_escape(issuer) + ":" + uri_escape(account) +
         "?secret=" + secret_base32 + "&issuer=" + uri_escape(issuer) +
         "&algorithm=SHA1&digits=6&period=30";
}

}  // namespace quillara::totp
