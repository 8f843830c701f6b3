#include "core/commands.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <thread>

#include "core/app_commands.hpp"
#include "fake_task_runner.hpp"
#include "quillara/build_config.hpp"

namespace quillara {
namespace {

using testing::call;
using testing::FakeTaskRunner;

class Commands : public ::testing::Test {
 protected:
  Commands() {
    register_app_commands(registry, build_app_config(), installer, update::UpdateRoute::package);
  }

  update::InstallerState installer;
  CommandRegistry registry;
  FakeTaskRunner runner;
};

TEST_F(Commands, AppVersionIsTheBuildsVersion) {
  const auto result = call(registry, runner, "app_version");
  ASSERT_TRUE(result.is_ok());
  EXPECT_EQ(result.value(), std::string(build::kVersion));
}

TEST_F(Commands, UpdateRouteTellsTheClientWhoInstallsUpdates) {
  EXPECT_EQ(call(registry, runner, "update_route").value(), "package");
  CommandRegistry own;
  register_app_commands(own, build_app_config(), installer, update::UpdateRoute::self);
  EXPECT_EQ(call(own, runner, "update_route").value(), "self");
}

TEST_F(Commands, UpdateProgressReadsTheInstallerCounters) {
  EXPECT_EQ(call(registry, runner, "update_progress").value(),
            (Json{{"received", 0}, {"total", 0}}));
  installer.received = 5'000'000'000ULL;
  installer.total = 6'000'000'000ULL;
  EXPECT_EQ(call(registry, runner, "update_progress").value(),
            (Json{{"received", 5'000'000'000ULL}, {"total", 6'000'000'000ULL}}));
}

TEST_F(Commands, RejectsUnknownCommandsAndNonObjectArguments) {
  EXPECT_EQ(call(registry, runner, "update_everything").rejection(),
            "unknown command: update_everything");
  EXPECT_EQ(call(registry, runner, "app_version", Json::array()).rejection(),
            "invalid arguments for app_version: expected an object");
  EXPECT_EQ(call(registry, runner, "app_version", "x").rejection(),
            "invalid arguments for app_version: expected an object");
  EXPECT_TRUE(call(registry, runner, "app_version", Json::object()).is_ok());
}

TEST_F(Commands, RejectsMalformedMessages) {
  for (auto message : {"", "not json", "[]", "{\"args\":{}}", "{\"command\":7}"}) {
    std::optional<CommandResult> result;
    registry.invoke_message(message, runner, [&result](const CommandResult& r) { result = r; });
    ASSERT_TRUE(result.has_value()) << message;
    EXPECT_EQ(result->rejection(), "malformed command message") << message;
  }
}

TEST_F(Commands, AsyncCommandsRunOffTheCallerAndAnswerThroughTheUiHandOff) {
  const auto caller = std::this_thread::get_id();
  std::thread::id ran_on;
  registry.add_async("slow", [&ran_on](const Json& args) {
    ran_on = std::this_thread::get_id();
    return CommandResult::ok(require_text(args, "name") + "!");
  });
  std::optional<CommandResult> result;
  std::thread::id answered_on;
  registry.invoke("slow", Json{{"name", "a"}}, runner, [&](const CommandResult& r) {
    result = r;
    answered_on = std::this_thread::get_id();
  });
  EXPECT_FALSE(result.has_value());
  runner.drain();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->value(), "a!");
  EXPECT_NE(ran_on, caller);
  EXPECT_EQ(answered_on, caller);

  EXPECT_EQ(call(registry, runner, "slow", Json{{"name", 3}}).rejection(),
            "invalid arguments for slow: `name` must be a text");
}

class FakeStore final : public SecureStore {
 public:
  bool reachable = true;
  std::map<std::string, std::string, std::less<>> items;

  StoreResult<std::optional<std::string>> get(std::string_view key) override {
    if (!reachable) {
      return StoreFailure{"no bus"};
    }
    const auto it = items.find(key);
    return it == items.end() ? std::optional<std::string>() : it->second;
  }
  StoreResult<std::monostate> set(std::string_view key, std::string_view value) override {
    if (!reachable) {
      return StoreFailure{"no bus"};
    }
    items.insert_or_assign(std::string(key), std::string(value));
    return std::monostate{};
  }
  StoreResult<std::monostate> remove(std::string_view key) override {
    if (!reachable) {
      return StoreFailure{"no bus"};
    }
    items.erase(std::string(key));
    return std::monostate{};
  }
};

TEST_F(Commands, SecureStoreCommandsMapTheStore) {
  auto store = std::make_shared<FakeStore>();
  register_secure_store_commands(registry, store);
  const Json key{{"key", "lumetra.refresh.v1"}};
  EXPECT_TRUE(call(registry, runner, "secure_get", key).value().is_null());
  EXPECT_TRUE(
      call(registry, runner, "secure_set", Json{{"key", "lumetra.refresh.v1"}, {"value", "r-123"}})
          .value()
          .is_null());
  EXPECT_EQ(call(registry, runner, "secure_get", key).value(), "r-123");
  EXPECT_TRUE(call(registry, runner, "secure_remove", key).value().is_null());
  EXPECT_TRUE(call(registry, runner, "secure_get", key).value().is_null());

  EXPECT_EQ(call(registry, runner, "secure_get", Json::object()).rejection(),
            "invalid arguments for secure_get: `key` must be a text");
  EXPECT_EQ(call(registry, runner, "secure_get", Json{{"key", ""}}).rejection(),
            "invalid arguments for secure_get: `key` must not be empty");
  EXPECT_EQ(call(registry, runner, "secure_set", key).rejection(),
            "invalid arguments for secure_set: `value` must be a text");

  // Calls made back to back take effect in the order made: signing in and out
  // quickly leaves no secret behind.
  registry.invoke("secure_set", Json{{"key", "k"}, {"value", "v1"}}, runner, [](auto&) {});
  registry.invoke("secure_set", Json{{"key", "k"}, {"value", "v2"}}, runner, [](auto&) {});
  runner.drain();
  EXPECT_EQ(store->items["k"], "v2");
  registry.invoke("secure_set", Json{{"key", "k"}, {"value", "v3"}}, runner, [](auto&) {});
  registry.invoke("secure_remove", Json{{"key", "k"}}, runner, [](auto&) {});
  runner.drain();
  EXPECT_FALSE(store->items.contains("k"));

  store->reachable = false;
  for (auto name : {"secure_get", "secure_remove"}) {
    EXPECT_EQ(call(registry, runner, name, key).rejection(), "unavailable") << name;
  }
  EXPECT_EQ(call(registry, runner, "secure_set", Json{{"key", "k"}, {"value", "v"}}).rejection(),
            "unavailable");
}

TEST(InstallerState, OneInstallationAtATime) {
  update::InstallerState state;
  ASSERT_TRUE(state.try_lock());
  EXPECT_FALSE(state.try_lock());
  { const update::InstallationLock held(state); }
  EXPECT_TRUE(state.try_lock());
  update::InstallationLock held(state);
  held.release();
  EXPECT_FALSE(state.installing.load());
}

}  // namespace
}  // namespace quillara
