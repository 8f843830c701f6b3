/*
 * Tests the start-up step that removes the ".old" copy an update leaves beside the executable.
 * FakeWorld scripts the result of each deletion attempt, records every requested pause and holds
 * detached tasks until a test runs them. This lets clean_up_leftover's chosen plan and its retry
 * counts be checked without time passing. A second fixture uses system_cleanup_services on real
 * files in a per-test temporary folder, replacing only sleep and spawn_detached. The marker
 * variable's presence is what selects the after-restart path, so it is cleared around every test.
 */
#include "core/startup_cleanup.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace quillara {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// A std::string copy of the marker name, so c_str() can be passed to setenv, unsetenv and getenv.
const std::string kMarker(kRestartMarker);

// Scripted deletions, recorded pauses, detached tasks run when the test says.
struct FakeWorld {
  // One outcome is consumed from the front per delete_file call. Once the queue is empty every
  // further attempt reports kFailed, which is how the give-up tests reach their attempt limits.
  std::deque<DeleteOutcome> outcomes;  // then kFailed forever
  // Returned by exists for every path asked about; only the nothing-to-do test sets it false.
  bool leftover_exists = true;
  int attempts = 0;
  std::vector<milliseconds> pauses;
  std::vector<std::function<void()>> detached;

  // Every lambda captures this, so the FakeWorld must outlive the returned services, including any
  // task kept in detached.
  CleanupServices services() {
    return CleanupServices{
        .delete_file =
            [this](const fs::path&) {
              ++attempts;
              if (outcomes.empty()) {
                return DeleteOutcome::kFailed;
              }
              const auto next = outcomes.front();
              outcomes.pop_front();
              return next;
            },
        .exists = [this](const fs::path&) { return leftover_exists; },
        .sleep = [this](milliseconds pause) { pauses.push_back(pause); },
        .spawn_detached = [this](std::function<void()> task) { detached.push_back(task); },
    };
  }
};

class StartupCleanup : public ::testing::Test {
 protected:
  // Clearing the marker on both sides keeps a marker set by one test from selecting the restart
  // path in the next.
  void SetUp() override { ::unsetenv(kMarker.c_str()); }
  void TearDown() override { ::unsetenv(kMarker.c_str()); }

  // Only the variable's presence matters; the tests check that it is removed, never its value.
  static void set_marker() { ::setenv(kMarker.c_str(), "4242", 1); }
  static bool marker_present() { return std::getenv(kMarker.c_str()) != nullptr; }

  const fs::path executable_ = "/opt/quillara/quillara";
};

// Only the final extension is replaced: "X.exe" becomes "X.old", a name without an extension gains
// ".old", and the dot in the folder "v1.2" is left alone.
TEST(LeftoverPath, ReplacesTheExtensionWithOld) {
  EXPECT_EQ(leftover_path("/opt/quillara/quillara"), fs::path("/opt/quillara/quillara.old"));
  EXPECT_EQ(leftover_path("/opt/q/X.exe"), fs::path("/opt/q/X.old"));
  EXPECT_EQ(leftover_path("/opt/v1.2/quillara"), fs::path("/opt/v1.2/quillara.old"));
}

// With the marker set, a first attempt reporting kAbsent ends the retries, yet the 1500 ms settle
// pause still follows and the marker is removed.
TEST_F(StartupCleanup, AfterRestartWithoutLeftoverStillWaitsToSettle) {
  set_marker();
  FakeWorld world;
  world.outcomes = {DeleteOutcome::kAbsent};
  EXPECT_EQ(clean_up_leftover(executable_, world.services()), CleanupPlan::kAfterRestart);
  EXPECT_FALSE(marker_present());
  EXPECT_EQ(world.attempts, 1);
  EXPECT_EQ(world.pauses, std::vector<milliseconds>{milliseconds(1500)});
  EXPECT_TRUE(world.detached.empty());
}

// Trace: kFailed, 250 ms pause, kFailed, 250 ms pause, kDeleted, then the settle pause. That gives
// three attempts and pauses of 250, 250 and 1500.
TEST_F(StartupCleanup, AfterRestartRetriesUntilDeleted) {
  set_marker();
  FakeWorld world;
  world.outcomes = {DeleteOutcome::kFailed, DeleteOutcome::kFailed, DeleteOutcome::kDeleted};
  clean_up_leftover(executable_, world.services());
  EXPECT_EQ(world.attempts, 3);
  EXPECT_EQ(world.pauses,
            (std::vector<milliseconds>{milliseconds(250), milliseconds(250), milliseconds(1500)}));
}

// With nothing scripted every attempt fails. The loop stops after 40 attempts, each followed by a
// 250 ms pause, and the 1500 ms settle pause still comes last, for 41 pauses.
TEST_F(StartupCleanup, AfterRestartGivesUpAfterFortyAttempts) {
  set_marker();
  FakeWorld world;
  clean_up_leftover(executable_, world.services());
  EXPECT_EQ(world.attempts, 40);
  std::vector<milliseconds> expected(40, milliseconds(250));
  expected.push_back(milliseconds(1500));
  EXPECT_EQ(world.pauses, expected);
}

// Without the marker nothing is attempted on the calling thread. The work goes to spawn_detached,
// and only running that task performs the 20 failing attempts, each followed by a 500 ms pause.
TEST_F(StartupCleanup, OrdinaryStartLeavesTheLeftoverToADetachedThread) {
  FakeWorld world;
  EXPECT_EQ(clean_up_leftover(executable_, world.services()), CleanupPlan::kBackground);
  EXPECT_EQ(world.attempts, 0) << "start-up must not wait for the deletion";
  EXPECT_TRUE(world.pauses.empty());
  ASSERT_EQ(world.detached.size(), 1U);
  world.detached.front()();
  EXPECT_EQ(world.attempts, 20);
  EXPECT_EQ(world.pauses.size(), 20U);
  EXPECT_EQ(world.pauses.front(), milliseconds(500));
}

// A kAbsent on the second attempt ends the background loop early, after two attempts.
TEST_F(StartupCleanup, OrdinaryStartStopsOnceTheLeftoverIsGone) {
  FakeWorld world;
  world.outcomes = {DeleteOutcome::kFailed, DeleteOutcome::kAbsent};
  clean_up_leftover(executable_, world.services());
  ASSERT_EQ(world.detached.size(), 1U);
  world.detached.front()();
  EXPECT_EQ(world.attempts, 2);
}

// Two separate early exits return kNothing. With no leftover on disk, no task is spawned. With no
// executable path, nothing is attempted or paused even though the marker is set.
TEST_F(StartupCleanup, NothingToDoWithoutLeftoverOrExecutablePath) {
  FakeWorld world;
  world.leftover_exists = false;
  EXPECT_EQ(clean_up_leftover(executable_, world.services()), CleanupPlan::kNothing);
  EXPECT_TRUE(world.detached.empty());

  set_marker();
  EXPECT_EQ(clean_up_leftover(std::nullopt, world.services()), CleanupPlan::kNothing);
  EXPECT_EQ(world.attempts, 0);
  EXPECT_TRUE(world.pauses.empty());
}

// Real deletions in a scratch folder; only the pauses are skipped.
class StartupCleanupOnDisk : public StartupCleanup {
 protected:
  // The folder name joins the process id and the test name, so concurrent runs and separate tests
  // never share it. remove_all first clears anything left by an earlier run.
  void SetUp() override {
    StartupCleanup::SetUp();
    dir_ = fs::temp_directory_path() /
           ("quillara-cleanup-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    services_ = system_cleanup_services();
    // Only the pause and the detaching are replaced; deletion and existence checks stay the real
    // ones.
    services_.sleep = [this](milliseconds pause) { pauses_.push_back(pause); };
    // The task runs inline, so the background deletion has finished by the time clean_up_leftover
    // returns.
    services_.spawn_detached = [](const std::function<void()>& task) { task(); };
  }
  void TearDown() override {
    fs::remove_all(dir_);
    StartupCleanup::TearDown();
  }

  fs::path dir_;
  CleanupServices services_;
  std::vector<milliseconds> pauses_;
};

// The real services find no leftover, so the only pause recorded is the settle pause.
TEST_F(StartupCleanupOnDisk, MissingLeftoverAfterRestart) {
  set_marker();
  EXPECT_EQ(clean_up_leftover(dir_ / "quillara", services_), CleanupPlan::kAfterRestart);
  EXPECT_EQ(pauses_, std::vector<milliseconds>{milliseconds(1500)});
}

TEST_F(StartupCleanupOnDisk, UndeletableLeftoverAfterRestartIsLeftInPlace) {
  // A non-empty directory cannot be deleted as a file, even by root.
  fs::create_directories(dir_ / "quillara.old" / "inside");
  set_marker();
  clean_up_leftover(dir_ / "quillara", services_);
  // 40 retry pauses plus the settle pause; the directory survives every attempt.
  EXPECT_EQ(pauses_.size(), 41U);
  EXPECT_TRUE(fs::exists(dir_ / "quillara.old"));
}

TEST_F(StartupCleanupOnDisk, LeftoverFileIsDeletedOnOrdinaryStart) {
  std::ofstream(dir_ / "quillara.old") << "previous version";
  // Running inline, the first attempt deletes the file. Since a pause only follows a failure, none
  // is recorded.
  EXPECT_EQ(clean_up_leftover(dir_ / "quillara", services_), CleanupPlan::kBackground);
  EXPECT_FALSE(fs::exists(dir_ / "quillara.old"));
  EXPECT_TRUE(pauses_.empty());
}

// A child started by popen inherits this process's environment. Finding PATH but not the marker in
// its output shows the variable was removed from the process environment itself.
TEST_F(StartupCleanupOnDisk, ChildProcessesDoNotInheritTheMarker) {
  set_marker();
  clean_up_leftover(dir_ / "quillara", services_);
  // With pclose as the deleter, the pipe is closed and the child waited for on every exit path,
  // including a failed ASSERT.
  std::unique_ptr<FILE, int (*)(FILE*)> child(::popen("env", "r"), ::pclose);
  ASSERT_NE(child, nullptr);
  std::string environment;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, child.get()) != nullptr) {
    environment += buffer;
  }
  EXPECT_NE(environment.find("PATH="), std::string::npos) << "the child's environment was read";
  EXPECT_EQ(environment.find(kMarker), std::string::npos);
}

}  // namespace
}  // namespace quillara
