/*
 * Manages two-step sign-in with time-based codes and one-time recovery codes. enroll stores a new
 * random secret as pending, sealed with the server key. confirm accepts a first code against it,
 * records that step, and returns fresh recovery codes. check then accepts either a newer code or
 * an unused recovery code. Each method works on the caller's connection and leaves transactions to
 * the caller.
 */
#include "service/two_factor.hpp"

#include <cctype>

#include "core/crypto.hpp"
#include "core/totp.hpp"
#include "http/errors.hpp"
#include "repo/two_factor_repo.hpp"

namespace quillara::service {

using http::ApiError;

namespace {
constexpr std::size_t kSecretBytes = 20;  // 160 bits, as RFC 4226 recommends

std::string new_recovery_code() {
  // Only the first 10 base32 characters are kept and lowercased, then split 5-5, as in
  // "abcde-fghij".
  const std::string letters = totp::base32_encode(crypto::random_bytes(7));  // 56 bits
  std::string code;
  for (char c : letters.substr(0, 10)) {
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return code.substr(0, 5) + "-" + code.substr(5);
}
}  // namespace

// This drops everything but letters and digits and lowercases the rest, so "ABCDE-FGHIJ" and
// "abcdefghij" hash the same.
std::string normalise_recovery_code(const std::string& code) {
  std::string out;
  for (const char c : code) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

std::string TwoFactor::secret_of(db::Connection& conn, const std::string& user_id, bool confirmed,
                                 std::int64_t& last_step) {
  // `confirmed` picks the active secret (true) or the pending one (false). No secret gives "", and
  // `last_step` is then left as the caller set it.
  const auto sealed = repo::TwoFactorRepo(conn).secret(user_id, confirmed);
  if (!sealed) {
    return "";
  }
  last_step = sealed->last_step;
  auto secret = crypto::open_sealed(key_, sealed->secret_box);
  if (!secret) {
    // Sealed with another key: the setting changed. Nobody can pass with this secret.
    throw ApiError(500, "two_factor_key", "Two-step sign-in cannot be checked on this server.");
  }
  return *secret;
}

records::Enrolment TwoFactor::enroll(db::Connection& conn, const std::string& user_id,
                                     const std::string& email, const std::string& now_iso) {
  std::int64_t last_step = 0;
  // Only an active secret blocks a new setup; a pending one does not.
  if (!secret_of(conn, user_id, true, last_step).empty()) {
    throw ApiError(409, "two_factor_on", "Two-step sign-in is already on; turn it off first.");
  }
  const std::string secret = crypto::random_bytes(kSecretBytes);
  repo::TwoFactorRepo(conn).put_pending(user_id, crypto::seal(key_, secret), now_iso);
  const std::string base32 = totp::base32_encode(secret);
  return {base32, totp::otpauth_uri("Quillara", email, base32)};
}

std::vector<std::string> TwoFactor::confirm(db::Connection& conn, const std::string& user_id,
                                            const std::string& code, std::int64_t unix_now) {
  std::int64_t last_step = 0;
  const std::string secret = secret_of(conn, user_id, false, last_step);
  if (secret.empty()) {
    throw ApiError(409, "no_enrolment", "Start setting up two-step sign-in first.");
  }
  // `last_step` comes from the pending row and is passed to totp::accept, and the accepted step is
  // what gets stored.
  const auto step = totp::accept(secret, code, unix_now, last_step);
  if (!step) {
    throw ApiError(400, "otp_invalid", "That code is not right (400).");
  }
  std::vector<std::string> codes;
  std::vector<std::string> hashes;
  // Only hashes of the normalised codes go to the repository. The plain codes exist only in this
  // return value.
  for (int i = 0; i < kRecoveryCodes; ++i) {
    codes.push_back(new_recovery_code());
    hashes.push_back(crypto::token_hash(normalise_recovery_code(codes.back())));
  }
  repo::TwoFactorRepo(conn).confirm(user_id, *step, hashes);
  return codes;
}

void TwoFactor::disable(db::Connection& conn, const std::string& user_id) {
  repo::TwoFactorRepo(conn).remove(user_id);
}

bool TwoFactor::check(db::Connection& conn, const std::string& user_id, const std::string& code,
                      std::int64_t unix_now, const std::string& now_iso) {
  std::int64_t last_step = 0;
  const std::string secret = secret_of(conn, user_id, true, last_step);
  if (secret.empty()) {
    return false;
  }
  // A valid code decides the result through advance alone; a rejected advance does not fall
  // through to the recovery codes.
  if (const auto step = totp::accept(secret, code, unix_now, last_step)) {
    // Only a newer step may follow: a code seen by someone else cannot be used again.
    return repo::TwoFactorRepo(conn).advance(user_id, *step);
  }
  const std::string normalised = normalise_recovery_code(code);
  // Any input that does not normalise to exactly 10 characters, such as a failed six-digit code,
  // is refused without a lookup.
  if (normalised.size() != 10) {
    return false;
  }
  return repo::TwoFactorRepo(conn).use_recovery_code(user_id, crypto::token_hash(normalised),
                                                     now_iso);
}

}  // namespace quillara::service
