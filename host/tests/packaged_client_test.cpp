// The table packed from the real web client build.
#include <gtest/gtest.h>

#include <string>

#include "core/app_config.hpp"
#include "core/asset_handler.hpp"
#include "core/asset_table.hpp"
#include "core/brotli.hpp"
#include "inline_scripts.hpp"

namespace quillara {
namespace {

std::string policy_of(const AssetResponse& response) {
  for (const auto& [name, value] : response.headers) {
    if (name == "Content-Security-Policy") {
      return value;
    }
  }
  return {};
}

class PackagedClient : public ::testing::Test {
 protected:
  AssetTable table{packaged_assets()};
  AppConfig config = build_app_config();
  AssetHandler handler{table, config.platform_origin};
};

TEST_F(PackagedClient, EveryBodyDecompressesToItsFile) {
  ASSERT_NE(table.find("/index.html"), nullptr);
  ASSERT_NE(table.find("/offline.html"), nullptr);
  for (const auto& asset : table.assets()) {
    EXPECT_EQ(brotli_decompress(asset.body, asset.raw_size).size(), asset.raw_size) << asset.key;
  }
}

TEST_F(PackagedClient, IdenticalFilesShareOneBody) {
  // The build ships the 192-pixel icon under two names.
  const auto* a = table.find("/icons/icon-192.png");
  const auto* b = table.find("/icons/icon-192x192.png");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->body.data(), b->body.data());
}

TEST_F(PackagedClient, OfflinePageIsAllowedItsInlineScriptByHash) {
  const auto page = handler.handle("/offline.html");
  const auto scripts = tools::inline_scripts(page.body);
  ASSERT_EQ(scripts.size(), 1U);
  const auto policy = policy_of(page);
  EXPECT_NE(policy.find("script-src 'self' 'nonce-"), std::string::npos);
  EXPECT_NE(policy.find(tools::csp_hash(scripts.front())), std::string::npos) << policy;
  EXPECT_EQ(page.body.find("__QUILLARA_"), std::string::npos);
}

TEST_F(PackagedClient, IndexCarriesNoncesOnly) {
  const auto page = handler.handle("/");
  EXPECT_NE(page.body.find("<lmt-root"), std::string::npos);
  const auto policy = policy_of(page);
  EXPECT_EQ(policy.find("sha256-"), std::string::npos) << policy;
  EXPECT_NE(policy.find("connect-src 'self' ipc: http://ipc.localhost " + config.platform_origin),
            std::string::npos);
  EXPECT_EQ(page.body.find("__QUILLARA_"), std::string::npos);
  EXPECT_TRUE(tools::inline_scripts(page.body).empty());
}

}  // namespace
}  // namespace quillara
