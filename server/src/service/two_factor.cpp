#include "service/two_factor.hpp"

#include <cctype>

#include "core/crypto.hpp"
#include "core/totp.hpp"
#include "http/errors.hpp"

namespace quillara::service {

using http::ApiError;

namespace {
constexpr std::size_t kSecretBytes = 20;  // 160 bits, as RFC 4226 recommends

std::string new_recovery_code() {
  const std::string letters = totp::base32_encode(crypto::random_bytes(7));  // 56 bits
  std::string code;
  for (char c : letters.substr(0, 10)) {
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return code.substr(0, 5) + "-" + code.substr(5);
}
}  // namespace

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
  auto st = conn.prepare(
      "SELECT secret_box, last_step FROM two_factor WHERE user_id = ? AND confirmed = ?");
  st->bind_all(user_id, confirmed);
  if (!st->step()) {
    return "";
  }
  last_step = st->int64(1);
  auto secret = crypto::open_sealed(key_, st->text(0));
  if (!secret) {
    // Sealed with another key: the setting changed. Nobody can pass with this secret.
    throw ApiError(500, "two_factor_key", "Two-step sign-in cannot be checked on this server.");
  }
  return *secret;
}

Enrolment TwoFactor::enroll(db::Connection& conn, const std::string& user_id,
                            const std::string& email, const std::string& now_iso) {
  std::int64_t last_step = 0;
  if (!secret_of(conn, user_id, true, last_step).empty()) {
    throw ApiError(409, "two_factor_on", "Two-step sign-in is already on; turn it off first.");
  }
  const std::string secret = crypto::random_bytes(kSecretBytes);
  conn.run(
      "INSERT INTO two_factor (user_id, secret_box, confirmed, last_step, created_at) "
      "VALUES (?, ?, 0, 0, ?) ON CONFLICT (user_id) DO UPDATE SET secret_box = "
      "excluded.secret_box, "
      "last_step = 0, created_at = excluded.created_at",
      user_id, crypto::seal(key_, secret), now_iso);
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
  const auto step = totp::accept(secret, code, unix_now, last_step);
  if (!step) {
    throw ApiError(400, "otp_invalid", "That code is not right (400).");
  }
  conn.run("UPDATE two_factor SET confirmed = 1, last_step = ? WHERE user_id = ?", *step, user_id);
  conn.run("UPDATE users SET two_factor = 1 WHERE id = ?", user_id);
  conn.run("DELETE FROM recovery_codes WHERE user_id = ?", user_id);
  std::vector<std::string> codes;
  for (int i = 0; i < kRecoveryCodes; ++i) {
    codes.push_back(new_recovery_code());
    conn.run("INSERT INTO recovery_codes (user_id, code_hash) VALUES (?, ?)", user_id,
             crypto::token_hash(normalise_recovery_code(codes.back())));
  }
  return codes;
}

void TwoFactor::disable(db::Connection& conn, const std::string& user_id) {
  conn.run("DELETE FROM two_factor WHERE user_id = ?", user_id);
  conn.run("DELETE FROM recovery_codes WHERE user_id = ?", user_id);
  conn.run("UPDATE users SET two_factor = 0 WHERE id = ?", user_id);
}

bool TwoFactor::check(db::Connection& conn, const std::string& user_id, const std::string& code,
                      std::int64_t unix_now, const std::string& now_iso) {
  std::int64_t last_step = 0;
  const std::string secret = secret_of(conn, user_id, true, last_step);
  if (secret.empty()) {
    return false;
  }
  if (const auto step = totp::accept(secret, code, unix_now, last_step)) {
    // Only a newer step may follow: a code seen by someone else cannot be used again.
    conn.run("UPDATE two_factor SET last_step = ? WHERE user_id = ? AND last_step < ?", *step,
             user_id, *step);
    return conn.changes() == 1;
  }
  const std::string normalised = normalise_recovery_code(code);
  if (normalised.size() != 10) {
    return false;
  }
  conn.run(
      "UPDATE recovery_codes SET used_at = ? WHERE user_id = ? AND code_hash = ? AND used_at IS "
      "NULL",
      now_iso, user_id, crypto::token_hash(normalised));
  return conn.changes() == 1;
}

}  // namespace quillara::service
