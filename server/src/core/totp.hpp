#pragma once
// Time-based one-time codes of authenticator apps: HMAC-SHA-1, 30-second steps, 6 digits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillara::totp {

inline constexpr std::int64_t kStepSeconds = 30;
inline constexpr int kDigits = 6;

// RFC 4648 base32 without padding, upper case: how apps take the secret.
std::string base32_encode(std::string_view bytes);

// The bytes of a base32 text (case, blanks and padding ignored); none when a character is not
// of the alphabet.
std::optional<std::string> base32_decode(std::string_view text);

// The code of one counter value, zero-padded to `digits`.
std::string hotp(std::string_view secret, std::uint64_t counter, int digits = kDigits);

// The time step a Unix time falls in.
inline std::int64_t step_of(std::int64_t unix_seconds) { return unix_seconds / kStepSeconds; }

// The step `code` belongs to when it is the code of the current step or one step either side
// (clocks drift), and that step is newer than `last_used_step`; none otherwise. The caller
// stores the step it returns, so the same code is refused the next time.
std::optional<std::int64_t> accept(std::string_view secret, std::string_view code,
                                   std::int64_t unix_seconds, std::int64_t last_used_step);

// The otpauth:// address an enrolment QR code carries.
std::string otpauth_uri(const std::string& issuer, const std::string& account,
                        const std::string& secret_base32);

}  // namespace quillara::totp
