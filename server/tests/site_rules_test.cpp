// The browser edition's policy and paths, and the release manifest, tested without a server.
#include <gtest/gtest.h>

#include <fstream>

#include "core/crypto.hpp"
#include "http/static_site.hpp"
#include "service/release_service.hpp"

namespace quillara {
namespace {

TEST(SiteRules, InlineScriptHashesAndPolicy) {
  // Initialise the crypto layer before sha256_base64 is used for the expected values below.
  crypto::init();
  const std::string html =
      "<script src=\"a.js\"></script><script>alert(1)</script>"
      "<SCRIPT type=\"module\">x()</SCRIPT><script nonce=\"__QUILLARA_SCRIPT_NONCE__\"></script>";
  const auto hashes = http::inline_script_hashes(html);
  // Of the four script elements, only the two with inline bodies give hashes. The one with src and
  // the empty one holding the nonce placeholder give none, and the upper-case tag is still found.
  ASSERT_EQ(hashes.size(), 2u);
  // Each entry is the base64 SHA-256 of the script body alone, quoted and prefixed as a policy
  // source, in document order.
  EXPECT_EQ(hashes[0], "'sha256-" + crypto::sha256_base64("alert(1)") + "'");
  EXPECT_EQ(hashes[1], "'sha256-" + crypto::sha256_base64("x()") + "'");
  const auto policy = http::content_security_policy(hashes);
  // rfind from position 0 is a prefix test: the policy must start with these directives.
  EXPECT_EQ(policy.rfind("default-src 'self'; script-src 'self' 'sha256-", 0), 0u);
  EXPECT_NE(policy.find("style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
                        "img-src 'self' data: blob: https:; media-src 'self' blob: https:; "
                        "connect-src 'self'; object-src 'none'; base-uri 'self'; frame-src 'none'"),
            std::string::npos);
}

TEST(SiteRules, SafeJoinStaysInsideItsFolder) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "quillara-safe-join-test";
  fs::create_directories(root / "sub");
  std::error_code ec;
  // Making the link may fail; the error code keeps that from throwing, and the last bad path below
  // is expected to be refused either way.
  fs::create_symlink("/etc", root / "sub" / "escape", ec);
  EXPECT_EQ(http::safe_join(root, "sub/file.txt"), root / "sub" / "file.txt");
  // Parent steps, a name with a leading dot, a bare "..", backslash separators, empty and absolute
  // paths, and a path through the link out of the root must all give an empty result.
  for (const char* bad :
       {"../x", "sub/../../x", ".hidden", "sub/..", "a\\..\\b", "", "/", "sub/escape/passwd"}) {
    EXPECT_FALSE(http::safe_join(root, bad)) << bad;
  }
  fs::remove_all(root, ec);
}

TEST(ReleaseManifest, KeepsOnlyCompleteRecords) {
  using nlohmann::json;
  const std::string sha(64, 'a');
  const json manifest = {
      {"desktop",
       {{"version", "0.2.11"},
        {"url", "http://h/downloads/q.exe"},
        {"sha256", sha},
        {"sig", "c2ln"},
        {"notes", {{"en", "Fixes"}}}}},
      {"android", {{"version", "0.2.11"}, {"url", "http://h/q.apk"}, {"sha256", "short"}}},
      {"channel", "stable"}};
  // The desktop record is complete and has a 64-character hash, so it comes back unchanged. The
  // android record's short hash drops it, and a non-record key such as channel is kept as it
  // stands.
  const auto out = service::validated_releases(manifest);
  EXPECT_EQ(out["desktop"], manifest["desktop"]);
  EXPECT_FALSE(out.contains("android"));
  EXPECT_EQ(out["channel"], "stable");
  // Records missing fields such as sha256 are dropped whatever else they hold.
  EXPECT_FALSE(service::validated_releases({{"desktop", {{"url", "u"}}}}).contains("desktop"));
  EXPECT_FALSE(service::validated_releases({{"desktop", {{"version", "1.x"}, {"url", "u"}}}})
                   .contains("desktop"));
}

}  // namespace
}  // namespace quillara
