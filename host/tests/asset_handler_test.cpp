/*
 * Tests the asset table's path lookup, the handler's responses, and the Content-Security-Policy it
 * attaches to HTML. Each test builds an AssetTable from a FixtureTable of path, body and hash
 * entries. The handler is given kOrigin, and the exact-policy test shows that origin in
 * connect-src. Nonce tests read the policy header back and check the body for matching nonces.
 */
#include "core/asset_handler.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <regex>
#include <string>

#include "core/content_policy.hpp"
#include "fixture_table.hpp"

namespace quillara {
namespace {

using testing::FixtureTable;

constexpr std::string_view kOrigin = "https://platform.example";

const FixtureTable& fixture() {
  // The index page uses both placeholder names. main.js carries the style placeholder, to show
  // that replacement follows the placeholder's name and not the tag. Only offline.html lists a
  // hash, for the per-page policy test.
  static const FixtureTable table{
      {"/index.html",
       "<script src=\"vendor/qrcode.js\" nonce=\"__QUILLARA_SCRIPT_NONCE__\"></script>"
       "<lmt-root ngCspNonce=\"__QUILLARA_STYLE_NONCE__\"></lmt-root>"
       "<script src=\"main.js\" nonce=\"__QUILLARA_STYLE_NONCE__\"></script>",
       {}},
      {"/offline.html",
       "<style nonce=\"__QUILLARA_STYLE_NONCE__\"></style><script>go()</script>",
       {"'sha256-offline'"}},
      {"/i18n/en.json", "{\"app\":{}}", {}},
      {"/guide.html", "<p>guide</p>", {}},
      {"/docs/index.html", "<p>docs</p>", {}},
      {"/main.js", "console.log(1)", {}},
  };
  return table;
}

TEST(AssetLookup, FollowsTheLookupOrder) {
  const AssetTable table(fixture().assets());
  // The cases expect an exact key first, then a trailing slash removed, then ".html" or
  // "/index.html" added. Anything else, including "//" and "/guide//", falls back to
  // "/index.html". Every lookup here must therefore find an asset.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/study/", "/index.html"},
      {"/study", "/index.html"},
      {"/i18n/en.json", "/i18n/en.json"},
      {"/i18n/en.json/", "/i18n/en.json"},
      {"/i18n/xx.json", "/index.html"},
      {"/guide", "/guide.html"},
      {"/guide/", "/guide.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/offline", "/offline.html"},
      {"/main.js", "/main.js"},
      {"/missing.js", "/index.html"},
      {"//", "/index.html"},
      {"/guide//", "/index.html"},
  };
  for (const auto& [path, key] : cases) {
    const auto* asset = resolve_asset(table, path);
    ASSERT_NE(asset, nullptr) << path;
    EXPECT_EQ(asset->key, key) << "path " << path;
  }
}

// With no "/index.html" to fall back on, an unknown path resolves to null, and the handler answers
// 404.
TEST(AssetLookup, NothingOnlyWithoutAnIndex) {
  const FixtureTable files{{"/a.js", "a", {}}};
  const AssetTable table(files.assets());
  EXPECT_EQ(resolve_asset(table, "/a.js")->key, "/a.js");
  EXPECT_EQ(resolve_asset(table, "/b.js"), nullptr);
  EXPECT_EQ(AssetHandler(table, std::string(kOrigin)).handle("/b.js").status, 404);
}

// Keys must be unique and start with '/'; the table refuses either fault when it is built.
TEST(AssetTable, RefusesDuplicateAndRelativeKeys) {
  const FixtureTable duplicate{{"/a.js", "a", {}}, {"/a.js", "b", {}}};
  EXPECT_THROW(AssetTable{duplicate.assets()}, std::invalid_argument);
  const FixtureTable relative{{"a.js", "a", {}}};
  EXPECT_THROW(AssetTable{relative.assets()}, std::invalid_argument);
}

TEST(AssetHandler, AnswersDecompressedBodiesWithTheirTypes) {
  const AssetTable table(fixture().assets());
  const AssetHandler handler(table, std::string(kOrigin));
  const auto json = handler.handle("/i18n/en.json");
  EXPECT_EQ(json.status, 200);
  EXPECT_EQ(json.content_type, "application/json");
  EXPECT_EQ(json.body, "{\"app\":{}}");
  // A JSON body gets no headers, because only HTML responses carry the policy.
  EXPECT_TRUE(json.headers.empty()) << "only HTML carries the policy";

  const auto script = handler.handle("/main.js");
  EXPECT_EQ(script.content_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(script.body, "console.log(1)");

  // A client route served through the index fallback still gets the HTML type.
  const auto route = handler.handle("/study/");
  EXPECT_EQ(route.status, 200);
  EXPECT_EQ(route.content_type, "text/html; charset=utf-8");
}

// Returns an empty string when the response has no such header.
std::string header(const AssetResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) {
      return value;
    }
  }
  return {};
}

std::string nonce_in(const std::string& policy, std::string_view directive) {
  // Captures the first nonce in the named directive's source list, stopping at its ';'. When there
  // is none, the result is empty.
  const std::regex pattern(std::string(directive) + " [^;]*'nonce-([^']+)'");
  std::smatch match;
  return std::regex_search(policy, match, pattern) ? match[1].str() : std::string();
}

TEST(AssetHandler, ReplacesEveryPlaceholderWithTheNoncesOfThePolicy) {
  const AssetTable table(fixture().assets());
  const AssetHandler handler(table, std::string(kOrigin));
  const auto page = handler.handle("/index.html");
  const auto policy = header(page, "Content-Security-Policy");
  const auto script_nonce = nonce_in(policy, "script-src");
  const auto style_nonce = nonce_in(policy, "style-src");
  ASSERT_FALSE(script_nonce.empty());
  ASSERT_FALSE(style_nonce.empty());
  // The script and style nonces must differ.
  EXPECT_NE(script_nonce, style_nonce);
  // No placeholder prefix may survive substitution.
  EXPECT_EQ(page.body.find("__QUILLARA_"), std::string::npos);
  EXPECT_NE(page.body.find("src=\"vendor/qrcode.js\" nonce=\"" + script_nonce + "\""),
            std::string::npos);
  EXPECT_NE(page.body.find("ngCspNonce=\"" + style_nonce + "\""), std::string::npos);
  EXPECT_NE(page.body.find("src=\"main.js\" nonce=\"" + style_nonce + "\""), std::string::npos);

  // At least 128 bits from the secure source, fresh for every response.
  std::array<unsigned char, 64> decoded{};
  std::size_t length = 0;
  ASSERT_EQ(
      sodium_base642bin(decoded.data(), decoded.size(), script_nonce.data(), script_nonce.size(),
                        nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
      0);
  EXPECT_GE(length, 16U);
  const auto again = header(handler.handle("/index.html"), "Content-Security-Policy");
  EXPECT_NE(nonce_in(again, "script-src"), script_nonce);
  EXPECT_NE(nonce_in(again, "style-src"), style_nonce);
}

TEST(AssetHandler, PolicyCarriesOnlyThePagesOwnHashes) {
  const AssetTable table(fixture().assets());
  // A fixed nonce generator that always returns "N" makes the whole policy text predictable enough
  // to compare exactly.
  const AssetHandler handler(table, std::string(kOrigin), [] { return std::string("N"); });
  EXPECT_EQ(header(handler.handle("/offline.html"), "Content-Security-Policy"),
            "default-src 'self'; script-src 'self' 'nonce-N' 'sha256-offline'; "
            "style-src 'self' 'unsafe-inline' 'nonce-N'; font-src 'self' data:; "
            "img-src 'self' data: blob: https:; media-src 'self' blob: https:; "
            "connect-src 'self' ipc: http://ipc.localhost https://platform.example; "
            "object-src 'none'; base-uri 'self'; frame-src 'none'");
  // The index lists no hashes, so the offline page's hash must not leak into its policy.
  EXPECT_EQ(header(handler.handle("/index.html"), "Content-Security-Policy").find("sha256"),
            std::string::npos);
}

}  // namespace
}  // namespace quillara
