// One-time codes: the RFC 6238 SHA-1 vectors, the ±1 step window, replay, base32 and the text
// the search index keeps.
#include "core/totp.hpp"

#include <gtest/gtest.h>

#include "core/search_text.hpp"

namespace quillara {
namespace {

const std::string kRfcSecret = "12345678901234567890";

TEST(Totp, MatchesTheRfc6238Sha1Vectors) {
  const struct {
    std::int64_t time;
    const char* code;
  } cases[] = {{59, "94287082"},         {1111111109, "07081804"}, {1111111111, "14050471"},
               {1234567890, "89005924"}, {2000000000, "69279037"}, {20000000000, "65353130"}};
  for (const auto& c : cases) {
    const auto step = static_cast<std::uint64_t>(totp::step_of(c.time));
    EXPECT_EQ(totp::hotp(kRfcSecret, step, 8), c.code) << c.time;
    // Six digits are the last six of the eight.
    EXPECT_EQ(totp::hotp(kRfcSecret, step), std::string(c.code).substr(2)) << c.time;
  }
}

TEST(Totp, AcceptsOneStepEitherSideAndNeverTheSameStepTwice) {
  const std::int64_t now = 1234567890;  // inside step 41152263
  const std::int64_t step = totp::step_of(now);
  auto code_at = [](std::int64_t s) {
    return totp::hotp(kRfcSecret, static_cast<std::uint64_t>(s));
  };
  const struct {
    std::int64_t code_step;
    std::int64_t last_used;
    std::optional<std::int64_t> accepted;
  } cases[] = {
      {step, 0, step},              // current
      {step - 1, 0, step - 1},      // a phone 30 s behind
      {step + 1, 0, step + 1},      // a phone 30 s ahead
      {step - 2, 0, std::nullopt},  // outside the window
      {step + 2, 0, std::nullopt},
      {step, step, std::nullopt},      // the same code again
      {step - 1, step, std::nullopt},  // an older code after a newer one was used
      {step + 1, step, step + 1},      // the next code is fine
  };
  for (const auto& c : cases) {
    EXPECT_EQ(totp::accept(kRfcSecret, code_at(c.code_step), now, c.last_used), c.accepted)
        << "code of step " << c.code_step - step << ", last used " << c.last_used - step;
  }
  EXPECT_EQ(totp::accept(kRfcSecret, "12345", now, 0), std::nullopt);
  EXPECT_EQ(totp::accept(kRfcSecret, "", now, 0), std::nullopt);
}

TEST(Totp, Base32RoundTripsAndTheUriNamesIssuerAndAccount) {
  EXPECT_EQ(totp::base32_encode(kRfcSecret), "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
  EXPECT_EQ(totp::base32_decode("gezd gnbv gy3t qojq gezd gnbv gy3t qojq"), kRfcSecret);
  EXPECT_EQ(totp::base32_decode("GE1="), std::nullopt);
  EXPECT_EQ(totp::otpauth_uri("Quillara", "a b@x.test", "ABC"),
            "otpauth://totp/Quillara:a%20b@x.test?secret=ABC&issuer=Quillara&algorithm=SHA1&"
            "digits=6&period=30");
}

TEST(SearchText, KeepsReadingTextOnlyAndFoldsTheTurkishI) {
  const struct {
    const char* stored;
    const char* words;
  } cases[] = {
      {R"({"en":"Light","tr":"Işık"})", "Light Işik"},
      {R"({"html":{"en":"<p>A <strong>ray</strong> &amp; a shadow</p>"}})", " A  ray  & a shadow "},
      {R"({"src":"figure.svg","caption":{"en":"Rays"}})", "Rays"},
      {R"({"options":[{"id":"o1","correct":true,"text":{"en":"grey"}}]})", "grey"},
      {"plain İstanbul", "plain istanbul"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(search_text(c.stored), c.words) << c.stored;
  }
}

TEST(SearchText, QueriesMatchEveryWordAsAPrefix) {
  EXPECT_EQ(search_query("çalışma"), "\"çalişma\"*");
  EXPECT_EQ(search_query("  light, \"rays\" OR-NOT "), "\"light\"* \"rays\"* \"OR\"* \"NOT\"*");
  EXPECT_EQ(search_query(" *:() "), "");
}

}  // namespace
}  // namespace quillara
