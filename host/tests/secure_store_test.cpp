// The secure-store commands against the desktop's Secret Service, and the
// file store that stands in where none runs. The CTest entries run this binary
// twice: inside a private D-Bus session with an unlocked keyring
// (SecretService.*), and with no session bus at all (NoSecretService.*,
// FileStore.*).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/app_commands.hpp"
#include "fake_task_runner.hpp"
#include "platform/linux/file_store.hpp"
#include "platform/linux/secret_store.hpp"

namespace quillara {
namespace {

using testing::call;
namespace fs = std::filesystem;

constexpr std::string_view kAppId = "app.quillara.Desktop.Tests";

// A scratch folder per test, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "quillara-store-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() { fs::remove_all(root_); }
  [[nodiscard]] const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The application's store (keyring first, then a file in `data`) behind the
// commands: a new instance is what a restart of the host builds.
class StoreCommands : public ::testing::Test {
 protected:
  StoreCommands() { start(); }

  void start() {
    registry = CommandRegistry();
    register_secure_store_commands(
        registry, keyring_first_store(std::string(kAppId), scratch.root() / "app"));
  }

  ScratchFolder scratch;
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

TEST_F(SecretService, KeepsSecretsInTheKeyringNotInTheFile) {
  // A copy left in the file by a start without the keyring is read until the
  // keyring gets the value, then removed.
  ASSERT_TRUE(std::holds_alternative<std::monostate>(
      FileSecretStore(scratch.root() / "app").set("lumetra.refresh.v1", "from-file")));
  const Json key{{"key", "lumetra.refresh.v1"}};
  ASSERT_TRUE(call(registry, runner, "secure_remove", Json{{"key", "absent"}}).is_ok());
  EXPECT_EQ(call(registry, runner, "secure_get", key).value(), "from-file");
  ASSERT_TRUE(
      call(registry, runner, "secure_set", Json{{"key", "lumetra.refresh.v1"}, {"value", "r"}})
          .is_ok());
  EXPECT_FALSE(fs::exists(scratch.root() / "app" / FileSecretStore::kFileName));
  EXPECT_EQ(call(registry, runner, "secure_get", key).value(), "r");
  ASSERT_TRUE(call(registry, runner, "secure_remove", key).is_ok());
}

TEST_F(NoSecretService, TheSecretSurvivesARestartInAUserOnlyFile) {
  const Json key{{"key", "lumetra.refresh.v1"}};
  EXPECT_TRUE(call(registry, runner, "secure_get", key).value().is_null());
  const auto stored =
      call(registry, runner, "secure_set", Json{{"key", "lumetra.refresh.v1"}, {"value", "r1"}});
  ASSERT_TRUE(stored.is_ok()) << stored.rejection();
  ASSERT_TRUE(call(registry, runner, "secure_set", Json{{"key", "other"}, {"value", "o"}}).is_ok());

  start();
  EXPECT_EQ(call(registry, runner, "secure_get", key).value(), "r1");
  EXPECT_EQ(mode_of(scratch.root() / "app"), 0700U);
  EXPECT_EQ(mode_of(scratch.root() / "app" / FileSecretStore::kFileName), 0600U);

  // Signing out removes it for good.
  ASSERT_TRUE(call(registry, runner, "secure_remove", key).is_ok());
  start();
  EXPECT_TRUE(call(registry, runner, "secure_get", key).value().is_null());
  EXPECT_EQ(call(registry, runner, "secure_get", Json{{"key", "other"}}).value(), "o");
}

// The file store on its own: what lies at its path, and who may read it.
class FileStore : public ::testing::Test {
 protected:
  fs::path folder() const { return scratch.root() / "app"; }
  fs::path file() const { return folder() / FileSecretStore::kFileName; }

  ScratchFolder scratch;
  FileSecretStore store{scratch.root() / "app"};
};

template <typename T>
bool refused(const StoreResult<T>& result) {
  return std::holds_alternative<StoreFailure>(result);
}

TEST_F(FileStore, RoundTripsAnyTextWithOwnerOnlyModes) {
  const auto umask = ::umask(0);  // the modes must not depend on the caller's umask
  const std::string secret("r-\xc3\xa7\xe2\x82\xac \"quoted\" \n line\0nul", 27);
  ASSERT_FALSE(refused(store.set("k", secret)));
  EXPECT_EQ(std::get<0>(FileSecretStore(folder()).get("k")), secret);
  EXPECT_EQ(mode_of(folder()), 0700U);
  EXPECT_EQ(mode_of(file()), 0600U);
  ASSERT_FALSE(refused(store.set("k", "again")));
  EXPECT_EQ(mode_of(file()), 0600U);
  EXPECT_EQ(fs::directory_iterator(folder())->path(), file()) << "no temporary file is left";
  ASSERT_FALSE(refused(store.remove("k")));
  EXPECT_EQ(std::get<0>(store.get("k")), std::nullopt);
  EXPECT_FALSE(refused(store.remove("k"))) << "removing twice is fine";
  ::umask(umask);
}

TEST_F(FileStore, NarrowsAnExistingFolderToItsOwner) {
  fs::create_directories(folder());
  fs::permissions(folder(), fs::perms(0755));
  ASSERT_FALSE(refused(store.set("k", "v")));
  EXPECT_EQ(mode_of(folder()), 0700U);
}

TEST_F(FileStore, RefusesSymbolicLinksAtItsPaths) {
  // A link in place of the file: neither read through nor written through.
  fs::create_directories(folder());
  const auto target = scratch.root() / "elsewhere.json";
  std::ofstream(target) << R"({"k":"planted"})";
  fs::create_symlink(target, file());
  EXPECT_TRUE(refused(store.get("k")));
  EXPECT_TRUE(refused(store.set("k", "v")));
  EXPECT_TRUE(refused(store.remove("k")));
  std::ifstream planted(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(planted), {}), R"({"k":"planted"})");

  // A link in place of the folder.
  const auto other_folder = scratch.root() / "other";
  fs::create_directories(other_folder);
  fs::create_directory_symlink(other_folder, scratch.root() / "linked");
  FileSecretStore linked(scratch.root() / "linked");
  EXPECT_TRUE(refused(linked.set("k", "v")));
  EXPECT_TRUE(fs::is_empty(other_folder));
}

TEST_F(FileStore, ACorruptFileReadsAsEmptyAndIsReplaced) {
  for (const std::string_view content : {"{not json", "[\"k\"]", "", R"({"k": 42})"}) {
    fs::create_directories(folder());
    std::ofstream(file(), std::ios::trunc) << content;
    const auto read = store.get("k");
    ASSERT_FALSE(refused(read)) << content;
    EXPECT_EQ(std::get<0>(read), std::nullopt) << content;
  }
  ASSERT_FALSE(refused(store.set("k", "v")));
  EXPECT_EQ(std::get<0>(store.get("k")), "v");
}

}  // namespace
}  // namespace quillara
