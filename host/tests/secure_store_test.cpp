// The secure-store commands against the desktop's Secret Service. The CTest
// entries run this binary twice: inside a private D-Bus session with an
// unlocked keyring (SecretService.*), and with no session bus at all
// (NoSecretService.*).
#include <gtest/gtest.h>

#include "core/app_commands.hpp"
#include "fake_task_runner.hpp"
#include "platform/linux/secret_store.hpp"

namespace quillara {
namespace {

using testing::call;

class StoreCommands : public ::testing::Test {
 protected:
  StoreCommands() {
    register_secure_store_commands(
        registry, std::make_shared<SecretServiceStore>("app.quillara.Desktop.Tests"));
  }

  CommandRegistry registry;
  testing::FakeTaskRunner runner;
};

using SecretService = StoreCommands;
using NoSecretService = StoreCommands;

TEST_F(SecretService, StoresReadsAndRemovesSecrets) {
  const Json key{{"key", "lumetra.refresh.v1"}};
  ASSERT_TRUE(call(registry, runner, "secure_remove", key).is_ok());
  EXPECT_TRUE(call(registry, runner, "secure_get", key).value().is_null());

  const std::string secret = "r-\xc3\xa7\xc4\x9f\xe2\x82\xac \"quoted\" \n line";
  const auto stored =
      call(registry, runner, "secure_set", Json{{"key", "lumetra.refresh.v1"}, {"value", secret}});
  ASSERT_TRUE(stored.is_ok()) << stored.rejection();
  EXPECT_TRUE(stored.value().is_null());
  EXPECT_EQ(call(registry, runner, "secure_get", key).value(), secret);

  // Another key is another item; setting again replaces.
  ASSERT_TRUE(call(registry, runner, "secure_set", Json{{"key", "other"}, {"value", "o"}}).is_ok());
  ASSERT_TRUE(
      call(registry, runner, "secure_set", Json{{"key", "lumetra.refresh.v1"}, {"value", "r2"}})
          .is_ok());
  EXPECT_EQ(call(registry, runner, "secure_get", key).value(), "r2");
  EXPECT_EQ(call(registry, runner, "secure_get", Json{{"key", "other"}}).value(), "o");

  EXPECT_TRUE(call(registry, runner, "secure_remove", key).value().is_null());
  EXPECT_TRUE(call(registry, runner, "secure_get", key).value().is_null());
  EXPECT_TRUE(call(registry, runner, "secure_remove", key).is_ok()) << "removing twice is fine";
}

TEST_F(NoSecretService, EveryCommandRejectsWithUnavailable) {
  const Json key{{"key", "lumetra.refresh.v1"}};
  EXPECT_EQ(call(registry, runner, "secure_get", key).rejection(), "unavailable");
  EXPECT_EQ(call(registry, runner, "secure_set", Json{{"key", "k"}, {"value", "v"}}).rejection(),
            "unavailable");
  EXPECT_EQ(call(registry, runner, "secure_remove", key).rejection(), "unavailable");
}

}  // namespace
}  // namespace quillara
