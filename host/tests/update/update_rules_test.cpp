// The installer's pure rules: versions, digests, strict base64, signatures,
// the `reg` command line and status texts.
#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "update/http_download.hpp"
#include "update/registry_command.hpp"
#include "update/release_signature.hpp"
#include "update/update_route.hpp"
#include "update/version.hpp"

namespace quillara::update {
namespace {

// The cases show the path is normalised before the check: "/opt/../usr" counts as package and
// "/usr/../home" as self. The match is by whole component, so "/usr2" is self and so is
// "/home/ada/usr". "/usr" alone, a relative path and an unknown path all fall back to self.
TEST(UpdateRoute, ExecutablesUnderUsrAreUpdatedByThePackageManager) {
  struct Case {
    std::optional<std::filesystem::path> executable;
    UpdateRoute route;
  };
  const std::vector<Case> cases = {
      {"/usr/bin/quillara", UpdateRoute::package},
      {"/usr/local/bin/quillara", UpdateRoute::package},
      {"/usr/lib/quillara/quillara", UpdateRoute::package},
      {"/opt/../usr/bin/quillara", UpdateRoute::package},
      {"/home/ada/.local/bin/quillara", UpdateRoute::self},
      {"/home/ada/usr/bin/quillara", UpdateRoute::self},
      {"/usr2/bin/quillara", UpdateRoute::self},
      {"/usr/../home/ada/quillara", UpdateRoute::self},
      {"/usr", UpdateRoute::self},
      {"/tmp/Quillara/quillara", UpdateRoute::self},
      {"usr/bin/quillara", UpdateRoute::self},
      {std::nullopt, UpdateRoute::self},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(update_route(c.executable), c.route)
        << (c.executable ? c.executable->string() : "unknown path");
  }
  EXPECT_EQ(route_name(UpdateRoute::package), "package");
  EXPECT_EQ(route_name(UpdateRoute::self), "self");
}

// The comparison is numeric, not textual: "10" beats "9" and "0.2.10" beats "0.2.9". With equal
// leading parts, the longer list wins, so "1.2.0" is newer than "1.2" but not the reverse. An
// empty candidate is never newer.
TEST(UpdateVersion, NumericComparisonWhereTheLongerListIsNewer) {
  struct Case {
    const char* candidate;
    const char* running;
    bool newer;
  };
  const std::vector<Case> cases = {
      {"0.2.11", "0.2.10", true},   {"0.2.10", "0.2.10", false}, {"0.2.9", "0.2.10", false},
      {"0.2.10.1", "0.2.10", true}, {"1.2", "1.2.0", false},     {"1.2.0", "1.2", true},
      {"1.0", "0.99.99", true},     {"1.2.0-beta", "1.2", true}, {"1.2.x", "1.2.0", false},
      {"", "0.0.1", false},         {"1..1", "1.0.0", true},     {"10", "9", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_newer_version(c.candidate, c.running), c.newer)
        << c.candidate << " vs " << c.running;
  }
}

TEST(UpdateDigest, ComparedIgnoringCaseAndLength) {
  const std::string data = "abc";
  // "abc" is the standard SHA-256 test message with this known digest.
  const auto digest = sha256_hex({reinterpret_cast<const unsigned char*>(data.data()), 3});
  EXPECT_EQ(digest, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(
      digest_matches(digest, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
  // Truncated, extended and all-zero digests are rejected, so only the case of letters may differ.
  EXPECT_FALSE(digest_matches(digest, digest.substr(0, 63)));
  EXPECT_FALSE(digest_matches(digest, digest + "0"));
  EXPECT_FALSE(digest_matches(digest, std::string(64, '0')));
}

// The installer hashes a download chunk by chunk and the signer a file block
// by block: both must give the one-shot digest, whatever the pieces.
TEST(UpdateDigest, StreamedAndFileDigestsMatchTheStandard) {
  const std::string million(1'000'000, 'a');  // FIPS 180-2's long test message
  const std::string expected = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
  const auto* bytes = reinterpret_cast<const unsigned char*>(million.data());
  EXPECT_EQ(sha256_hex({bytes, million.size()}), expected);

  Sha256 hash;
  // Pieces grow by 7 bytes (1, 8, 15, ...), so piece boundaries fall at irregular points. `min`
  // clamps the last piece to the bytes left.
  for (std::size_t offset = 0, piece = 1; offset < million.size(); offset += piece, piece += 7) {
    hash.update({bytes + offset, std::min(piece, million.size() - offset)});
  }
  EXPECT_EQ(hash.finish_hex(), expected);
  // The expected value is the SHA-256 of empty input, so `finish_hex` must reset the state it
  // consumed.
  EXPECT_EQ(hash.finish_hex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855")
      << "a finished hash starts over";

  const auto file =
      std::filesystem::temp_directory_path() / ("quillara-digest-" + std::to_string(::getpid()));
  std::ofstream(file, std::ios::binary) << million;
  EXPECT_EQ(sha256_file_hex(file), expected);
  std::filesystem::remove(file);
  // The file was just removed, so reading it must throw rather than return a digest.
  EXPECT_THROW((void)sha256_file_hex(file), std::runtime_error);
}

TEST(UpdateBase64, OnlyTheCanonicalPaddedFormDecodes) {
  EXPECT_EQ(decode_base64_strict("AAECAw=="), (Bytes{0, 1, 2, 3}));
  EXPECT_EQ(decode_base64_strict(""), Bytes{});
  // Rejected in turn: missing or partial padding, nonzero unused bits ("x" before "=="), embedded
  // space, a trailing newline, the URL-safe alphabet, excess padding and a lone character.
  for (const char* bad :
       {"AAECAw", "AAECAw=", "AAECAx==", "AAEC Aw==", "AAECAw==\n", "AA-_", "AAECAw===", "A"}) {
    EXPECT_FALSE(decode_base64_strict(bad).has_value()) << bad;
  }
}

TEST(UpdateSignature, CoversPrefixVersionAndDigest) {
  ASSERT_GE(sodium_init(), 0);
  Bytes public_key(crypto_sign_PUBLICKEYBYTES);
  Bytes secret_key(crypto_sign_SECRETKEYBYTES);
  crypto_sign_keypair(public_key.data(), secret_key.data());
  const std::string digest(64, 'a');
  // The signed text is the prefix followed directly by the version, a '|' and the digest.
  EXPECT_EQ(signed_message("P|d|", "0.2.11", digest), "P|d|0.2.11|" + digest);

  const auto signature = sign_message(signed_message("P|d|", "0.2.11", digest), secret_key);
  EXPECT_TRUE(is_valid_public_key(public_key));
  EXPECT_TRUE(verify_signature(signature, signed_message("P|d|", "0.2.11", digest), public_key));
  // A signature must fail once either the version or the prefix differs from what was signed.
  EXPECT_FALSE(verify_signature(signature, signed_message("P|d|", "0.2.12", digest), public_key));
  EXPECT_FALSE(verify_signature(signature, signed_message("Q|d|", "0.2.11", digest), public_key));
  EXPECT_FALSE(is_valid_public_key(Bytes(32, 0)));  // a small-order point
  // A key of the wrong length is rejected as well.
  EXPECT_FALSE(is_valid_public_key(Bytes(31, 1)));
}

TEST(UpdateRegistry, RegArgumentsWithoutConsoleWindow) {
  const auto launch = registry_launch("0.2.11");
  // 0x08000000 is the Windows `CREATE_NO_WINDOW` process creation flag.
  EXPECT_EQ(launch.creation_flags, 0x08000000U);
  EXPECT_EQ(windows_command_line(launch),
            R"(reg add HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillara )"
            R"(/v DisplayVersion /t REG_SZ /d 0.2.11 /f)");
}

TEST(UpdateRegistry, QuotingSurvivesTheWindowsArgumentParser) {
  struct Case {
    const char* argument;
    const char* quoted;
  };
  // An argument is quoted when it is empty or holds a space, tab or quote. Backslashes are doubled
  // only before a quote or before the closing quote; "a\\b", with neither, stays as it is.
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"", R"("")"},
      {"two words", R"("two words")"},
      {R"(C:\Program Files\)", R"("C:\Program Files\\")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(a\"b)", R"("a\\\"b")"},
      {R"(a\\b)", R"(a\\b)"},
      {"tab\there", "\"tab\there\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote_windows_argument(c.argument), c.quoted) << c.argument;
  }
}

TEST(UpdateDownload, StatusWithItsStandardPhrase) {
  EXPECT_EQ(status_text(404), "404 Not Found");
  EXPECT_EQ(status_text(503), "503 Service Unavailable");
  // A code with no standard phrase is given as the bare number.
  EXPECT_EQ(status_text(299), "299");
}

}  // namespace
}  // namespace quillara::update
