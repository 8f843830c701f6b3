// The installer end to end against an HTTP server inside the test, in a
// scratch folder with a stand-in executable. The release it downloads is a
// small script that records the environment it was started with.
#include "update/installer.hpp"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>

#include "../fake_task_runner.hpp"
#include "../support/test_http_server.hpp"
#include "update/update_command.hpp"

namespace quillara::update {
namespace {

namespace fs = std::filesystem;

// Used both in the config and in the messages release() signs; a signature verifies only if the
// two match.
constexpr const char* kPrefix = "Quillara|desktop|";
// The executable's content before an install; comparing against it shows whether the swap
// happened.
constexpr const char* kOldExecutable = "#!/bin/sh\n# the running version\n";

// Records the environment beside itself, then ends.
const std::string kNewExecutable =
    "#!/bin/sh\n"
    "env > \"$(dirname \"$0\")/restarted.env.tmp\"\n"
    "mv \"$(dirname \"$0\")/restarted.env.tmp\" \"$(dirname \"$0\")/restarted.env\"\n";

Bytes bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Spins with yield until probe holds or the timeout passes. One last probe after the deadline
// still counts a condition met at the end.
template <typename Probe>
bool poll(Probe probe, std::chrono::seconds timeout = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (probe()) {
      return true;
    }
    std::this_thread::yield();
  }
  return probe();
}

// Used to show that the checksum comparison ignores letter case.
std::string upper(std::string text) {
  for (auto& c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

struct KeyPair {
  Bytes public_key = Bytes(crypto_sign_PUBLICKEYBYTES);
  Bytes secret_key = Bytes(crypto_sign_SECRETKEYBYTES);
  // sodium_init returns 0, or 1 if already initialised, and -1 on failure, hence the check for at
  // least 0. A fresh key pair is made for each fixture.
  KeyPair() {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(public_key.data(), secret_key.data());
  }
};

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so pattern then names the created folder.
    char pattern[] = "/tmp/quillara-installer-XXXXXX";  // NOLINT
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    executable_ = dir_ / "quillara";
    write_file(executable_, kOldExecutable);
    // Executable bits, because later checks use access with X_OK on this path.
    fs::permissions(executable_, fs::perms(0755));

    using quillara::testing::Reply;
    using quillara::testing::TestRequest;
    // Handlers run on server connection threads, so the User-Agent record is taken under mutex_.
    // The body is whatever served_ holds when the request arrives.
    server_.get("/downloads/next", [this](const TestRequest& request, Reply& reply) {
      {
        const std::lock_guard lock(mutex_);
        user_agents_.push_back(request.header("User-Agent"));
      }
      reply.send(200, "application/octet-stream", served_);
    });
    // A relative redirect; an install through "moved" only succeeds if the client follows it to
    // "next".
    server_.get("/downloads/moved",
                [](const TestRequest&, Reply& reply) { reply.redirect("/downloads/next"); });
    // Chunked: no content length.
    server_.get("/downloads/unsized", [this](const TestRequest&, Reply& reply) {
      reply.begin(200, "application/octet-stream", std::nullopt);
      // Each 4-byte slice goes out as its own chunk.
      for (std::size_t offset = 0; offset < served_.size(); offset += 4) {
        reply.write(std::string_view(served_).substr(offset, 4));
      }
      reply.end();
    });
    // Announces its length, sends half, then waits for the test.
    server_.get("/downloads/gated", [this](const TestRequest&, Reply& reply) {
      // Sends half of the announced length, then blocks on gate_, so the install can be watched
      // mid-download.
      const std::size_t half = served_.size() / 2;
      reply.begin(200, "application/octet-stream", served_.size());
      reply.write(std::string_view(served_).substr(0, half));
      gate_.wait();
      reply.write(std::string_view(served_).substr(half));
    });
    // Announces more than it sends, then closes the connection.
    server_.get("/downloads/broken", [this](const TestRequest&, Reply& reply) {
      // Announces twice the body's length and returns after one write, so the closed connection
      // cuts the download short.
      reply.begin(200, "application/octet-stream", served_.size() * 2);
      reply.write(served_);
    });
    port_ = server_.start();
    ASSERT_GT(port_, 0);

    // version is the running version that releases are compared against, and it appears in the
    // User-Agent. The prefix points at this server.
    config_ = InstallerConfig{
        .version = "0.2.10",
        .downloads_prefix = origin() + "/downloads/",
        .public_key = encode_base64(keys_.public_key),
        .signing_prefix = kPrefix,
    };
    // The real file operations stay. Finding the executable, running child commands, exiting and
    // starting the new program are replaced by the lambdas below.
    platform_ = system_installer_platform();
    platform_.executable_path = [this](std::string&) { return std::optional(executable_); };
    // Launches are recorded instead of run, and exit records its code instead of ending the test
    // process.
    platform_.run_and_wait = [this](const ProcessLaunch& launch) { launches_.push_back(launch); };
    platform_.exit = [this](int code) { exit_code_ = code; };
    // Only the first test starts the downloaded program for real.
    platform_.start_detached = [this](const fs::path& program, std::string_view,
                                      std::string_view) -> std::optional<std::string> {
      // Records the program started; returning nullopt reports success.
      started_.push_back(program);
      return std::nullopt;
    };
  }

  void TearDown() override {
    // Releases any gated handler still waiting, so server_.stop() can join its thread.
    gate_release_.set_value();
    server_.stop();
    ::chmod(dir_.c_str(), 0700);
    // The chmod just above restores write permission, so the read-only folder test's folder can be
    // removed.
    fs::remove_all(dir_);
  }

  [[nodiscard]] std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // A release record for `served_` as published for `version`.
  UpdateInput release(const std::string& version, const std::string& path = "next") {
    // Digest and signature are computed from served_ at call time, so a record must be built after
    // served_ is changed. signed_message binds the prefix, the version and the digest.
    const auto digest = sha256_hex(bytes_of(served_));
    const auto signature = sign_message(signed_message(kPrefix, version, digest), keys_.secret_key);
    return UpdateInput{.url = origin() + "/downloads/" + path,
                       .version = version,
                       .sha256 = digest,
                       .sig = encode_base64(signature)};
  }

  // Every call shares state_, so the installing flag and the byte counters carry over between
  // calls in one test.
  std::optional<std::string> run(const UpdateInput& input) {
    return install(input, config_, state_, platform_);
  }

  // Nothing on disk changed and the lock is free again.
  void expect_untouched() {
    EXPECT_EQ(read_file(executable_), kOldExecutable);
    EXPECT_FALSE(fs::exists(dir_ / "quillara.old"));
    EXPECT_FALSE(fs::exists(dir_ / "quillara.new"));
    EXPECT_FALSE(exit_code_.has_value());
    EXPECT_FALSE(state_.installing.load());
  }

  KeyPair keys_;
  fs::path dir_;
  fs::path executable_;
  std::string served_ = kNewExecutable;
  quillara::testing::TestHttpServer server_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> user_agents_;
  std::promise<void> gate_release_;
  // Bound to the first promise; handlers wait on this shared future.
  std::shared_future<void> gate_ = gate_release_.get_future().share();
  InstallerConfig config_;
  InstallerState state_;
  InstallerPlatform platform_;
  std::vector<ProcessLaunch> launches_;
  std::optional<int> exit_code_;
  std::vector<fs::path> started_;
};

TEST_F(Installer, SwapsRestartsWithTheMarkerAndExits) {
  // Only here is the real detached start used, so the downloaded script actually runs and writes
  // restarted.env.
  platform_.start_detached = system_installer_platform().start_detached;
  auto input = release("0.2.11");
  input.sha256 = upper(input.sha256);  // either case is accepted
  EXPECT_EQ(run(input), std::nullopt);

  EXPECT_EQ(read_file(executable_), kNewExecutable);
  EXPECT_EQ(read_file(dir_ / "quillara.old"), kOldExecutable);
  EXPECT_FALSE(fs::exists(dir_ / "quillara.new"));
  EXPECT_EQ(exit_code_, 0);
  EXPECT_FALSE(state_.installing.load());
  EXPECT_EQ(state_.received.load(), served_.size());
  EXPECT_EQ(state_.total.load(), served_.size());
  // Exactly one request was made, carrying the running version.
  EXPECT_EQ(user_agents_, std::vector<std::string>{"Quillara-desktop/0.2.10"});
  // No uninstall.exe lies beside the executable, so nothing goes through run_and_wait.
  EXPECT_TRUE(launches_.empty()) << "a portable copy records nothing";

  // The new process got the marker with this process's id; this one did not.
  ASSERT_TRUE(poll([this]() { return fs::exists(dir_ / "restarted.env"); }));
  const auto environment = read_file(dir_ / "restarted.env");
  // The trailing newline keeps a longer id that starts with the same digits from matching.
  EXPECT_NE(environment.find("LUMETRA_RESTARTED_FROM=" + std::to_string(::getpid()) + "\n"),
            std::string::npos);
  EXPECT_EQ(std::getenv("LUMETRA_RESTARTED_FROM"), nullptr);
}

TEST_F(Installer, FollowsRedirectsAndRecordsTheVersionOfAnInstalledCopy) {
  // With an uninstall.exe beside the executable, install launches "reg" once, with the new version
  // as the eighth argument.
  write_file(dir_ / "uninstall.exe", "");
  EXPECT_EQ(run(release("0.2.11", "moved")), std::nullopt);
  EXPECT_EQ(read_file(executable_), kNewExecutable);
  // The fake start only records that the swapped executable's path was started.
  EXPECT_EQ(started_, std::vector<fs::path>{executable_});
  ASSERT_EQ(launches_.size(), 1U);
  EXPECT_EQ(launches_[0].program, "reg");
  EXPECT_EQ(launches_[0].arguments.at(7), "0.2.11");
}

TEST_F(Installer, WithoutContentLengthTheTotalStaysZero) {
  // The chunked route sends no length, so total stays 0 while received still counts every byte.
  EXPECT_EQ(run(release("0.2.11", "unsized")), std::nullopt);
  EXPECT_EQ(state_.total.load(), 0U);
  EXPECT_EQ(state_.received.load(), served_.size());
  EXPECT_EQ(read_file(executable_), kNewExecutable);
}

TEST_F(Installer, ASecondCallDuringAnInstallationIsBusy) {
  // A larger body, so its first half has arrived while the handler waits at the gate.
  served_ = std::string(64 * 1024, 'x');
  auto first = std::async(std::launch::async, [this]() {
    auto input = release("0.2.11", "gated");
    // This digest does not match the body, so the first install ends with "checksum" once the
    // download completes.
    input.sha256 = std::string(64, '0');
    return run(input);
  });
  // The counters are readable mid-download.
  ASSERT_TRUE(poll([this]() { return state_.received.load() > 0; }));
  EXPECT_EQ(state_.total.load(), served_.size());
  // The second call is refused with "busy" at once while the first still holds the installing
  // flag.
  EXPECT_EQ(run(release("0.2.11")), "busy");
  EXPECT_TRUE(state_.installing.load()) << "the first installation keeps the lock";

  gate_release_.set_value();
  // A fresh promise lets TearDown's set_value succeed instead of throwing on an already satisfied
  // promise. gate_ stays bound to the first, already released promise.
  gate_release_ = std::promise<void>();
  EXPECT_EQ(first.get(), "checksum");
  // Every byte was counted even though the checksum then failed.
  EXPECT_EQ(state_.received.load(), served_.size());
  // After the failure a new installation is accepted.
  served_ = kNewExecutable;
  // The failed install released the flag, so a valid release now installs.
  EXPECT_EQ(run(release("0.2.11")), std::nullopt);
}

TEST_F(Installer, RejectsAddressesOutsideTheDownloadsPrefix) {
  // Each URL fails a plain text prefix comparison: a different host case, the http scheme, a
  // missing trailing slash, "download/", or nothing at all.
  config_.downloads_prefix = "https://platform.example/downloads/";
  for (const char* url :
       {"https://Platform.example/downloads/quillara", "http://platform.example/downloads/quillara",
        "https://platform.example/downloads", "https://platform.example",
        "https://platform.example/download/quillara", ""}) {
    auto input = release("0.2.11");
    input.url = url;
    EXPECT_EQ(run(input), "bad_url") << url;
  }
  // The prefix itself passes this check and meets the next one.
  auto input = release("0.2.10");
  input.url = config_.downloads_prefix;
  // A URL equal to the prefix passes the URL check, and version 0.2.10, equal to the running one,
  // then fails as "not_newer".
  EXPECT_EQ(run(input), "not_newer");
  expect_untouched();
}

TEST_F(Installer, RejectsVersionsThatAreNotNewer) {
  // Worked: "0.2" is not newer than "0.2.10", and below "1.2" is not newer than "1.2.0".
  for (const char* version : {"0.2.10", "0.2.9", "0.1.99", "0.2"}) {
    EXPECT_EQ(run(release(version)), "not_newer") << version;
  }
  config_.version = "1.2.0";
  EXPECT_EQ(run(release("1.2")), "not_newer");
  // Version checks happen before any request is sent.
  EXPECT_EQ(user_agents_.size(), 0U) << "nothing was downloaded";
  expect_untouched();
}

TEST_F(Installer, DownloadFailuresNameTheirCause) {
  // No handler serves "missing", so the server's 404 and its reason phrase appear in the error.
  auto missing = release("0.2.10.1", "missing");  // newer than 0.2.10
  EXPECT_EQ(run(missing), "download: 404 Not Found");

  auto broken = run(release("0.2.11", "broken"));
  ASSERT_TRUE(broken.has_value());
  // Only the "download: " prefix and a non-empty cause are checked for the cut-short body.
  EXPECT_EQ(broken->rfind("download: ", 0), 0U) << *broken;
  EXPECT_GT(broken->size(), std::string("download: ").size());

  auto unreachable = release("0.2.11");
  // The prefix moves too, so the URL still passes the prefix check and the failure comes from the
  // connection.
  config_.downloads_prefix = "http://127.0.0.1:1/downloads/";
  unreachable.url = config_.downloads_prefix + "next";
  const auto refused = run(unreachable);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->rfind("download: ", 0), 0U) << *refused;
  expect_untouched();
}

TEST_F(Installer, ChecksumAndKeyAreChecked) {
  auto input = release("0.2.11");
  // Both a digest of other content and a digest one character short are reported as "checksum".
  input.sha256 = sha256_hex(bytes_of("something else"));
  EXPECT_EQ(run(input), "checksum");
  input = release("0.2.11");
  input.sha256.pop_back();
  EXPECT_EQ(run(input), "checksum");

  // Each of these public key texts makes an otherwise valid release fail with "key".
  for (const std::string& key : {std::string("not a key"), encode_base64(Bytes(31, 7)),
                                 encode_base64(Bytes(32, 0)), std::string()}) {
    config_.public_key = key;
    EXPECT_EQ(run(release("0.2.11")), "key") << key;
  }
  expect_untouched();
}

TEST_F(Installer, SignatureMustCoverThisFileAndVersion) {
  auto input = release("0.2.11");
  const auto good_signature = input.sig;
  for (const std::string& sig :
       {std::string(), encode_base64(Bytes(63, 1)), encode_base64(Bytes(65, 1)),
        good_signature.substr(0, good_signature.size() - 2), release("0.2.12").sig}) {
    input.sig = sig;
    EXPECT_EQ(run(input), "signature") << sig;
  }
  // A flipped bit in the file, with a digest that matches the flipped file.
  const auto signed_release = release("0.2.11");
  // release() below hashes the flipped body, so the checksum passes, but the kept signature covers
  // the original digest.
  served_[10] = static_cast<char>(served_[10] ^ 0x01);
  input = release("0.2.11");
  input.sig = signed_release.sig;
  EXPECT_EQ(run(input), "signature");
  expect_untouched();
}

TEST_F(Installer, FailingToWriteChangesNothing) {
  // A directory where the staged file would go cannot be written as a file,
  // whoever runs the test.
  fs::create_directory(dir_ / "quillara.new");
  // A non-empty directory where the staged file goes makes its write fail with "Is a directory".
  write_file(dir_ / "quillara.new" / "keep", "");
  const auto blocked = run(release("0.2.11"));
  ASSERT_TRUE(blocked.has_value());
  EXPECT_EQ(*blocked, "write: Is a directory");
  EXPECT_EQ(read_file(executable_), kOldExecutable);
  EXPECT_FALSE(fs::exists(dir_ / "quillara.old"));
}

TEST_F(Installer, AReadOnlyFolderIsNotWritten) {
  // Permission bits on the folder do not stop root from writing.
  if (::geteuid() == 0) {
    GTEST_SKIP() << "a read-only folder does not stop root";
  }
  ::chmod(dir_.c_str(), 0555);
  // Mode 0555 keeps the staged file from being created in the folder.
  EXPECT_EQ(run(release("0.2.11")), "write: Permission denied");
  expect_untouched();
}

TEST_F(Installer, StagedFileIsCreatedAfreshNeverWrittenThroughALink) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& staged)> plant;
  };
  const fs::path precious = dir_ / "precious";
  const fs::path absent = dir_ / "absent";
  // Each case plants something at the staged path. The install must replace it rather than write
  // through a link or be stopped by a read-only file.
  const std::vector<Case> cases = {
      {"a link to a file", [&](const fs::path& staged) { fs::create_symlink(precious, staged); }},
      {"a link to nothing", [&](const fs::path& staged) { fs::create_symlink(absent, staged); }},
      {"a stale read-only file",
       [](const fs::path& staged) {
         write_file(staged, "half a download");
         fs::permissions(staged, fs::perms(0444));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are rewritten per case, since the previous case installed the new program.
    write_file(executable_, kOldExecutable);
    write_file(precious, "keep me");
    c.plant(dir_ / "quillara.new");
    EXPECT_EQ(run(release("0.2.11")), std::nullopt);
    EXPECT_EQ(read_file(executable_), kNewExecutable);
    // symlink_status shows the executable is a regular file itself, not a link left from the
    // staged path.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(executable_)));
    EXPECT_EQ(fs::status(executable_).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(read_file(precious), "keep me");
    // symlink_status, so even a dangling link at "absent" would count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(absent)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "quillara.new")));
  }
}

// Every step of the swap is watched: after each one the executable's name
// holds the old or the new program, runnable, whether the file system trades
// names in one step or not.
TEST_F(Installer, TheExecutableIsThereAtEveryStep) {
  // An empty error uses the real exchange. The other two make exchange report failure, which
  // drives the duplicate-then-rename path.
  for (const auto unsupported :
       {std::error_code(), std::make_error_code(std::errc::invalid_argument),
        std::make_error_code(std::errc::function_not_supported)}) {
    SCOPED_TRACE(unsupported ? unsupported.message() : "exchange supported");
    write_file(executable_, kOldExecutable);
    auto system = system_installer_platform();
    std::vector<std::string> steps;
    // After every step the executable's name must hold the old or the new program and stay
    // executable.
    auto watch = [&](const char* step) {
      steps.emplace_back(step);
      const auto content = read_file(executable_);
      EXPECT_TRUE(content == kOldExecutable || content == kNewExecutable) << "after " << step;
      EXPECT_EQ(::access(executable_.c_str(), X_OK), 0) << "after " << step;
    };
    platform_.exchange = [&](const fs::path& a, const fs::path& b) {
      const auto error = unsupported ? unsupported : system.exchange(a, b);
      watch("exchange");
      return error;
    };
    platform_.duplicate = [&](const fs::path& from, const fs::path& to) {
      const auto error = system.duplicate(from, to);
      watch("duplicate");
      return error;
    };
    platform_.rename = [&](const fs::path& from, const fs::path& to) {
      const auto error = system.rename(from, to);
      watch("rename");
      return error;
    };
    EXPECT_EQ(run(release("0.2.11")), std::nullopt);
    // Exchanging then renaming, or, without exchange, duplicating then renaming.
    const std::vector<std::string> expected_steps =
        unsupported ? std::vector<std::string>{"exchange", "duplicate", "rename"}
                    : std::vector<std::string>{"exchange", "rename"};
    EXPECT_EQ(steps, expected_steps);
    EXPECT_EQ(read_file(executable_), kNewExecutable);
    EXPECT_EQ(read_file(dir_ / "quillara.old"), kOldExecutable);
    EXPECT_FALSE(fs::exists(dir_ / "quillara.new"));
  }
}

TEST_F(Installer, SwapFailuresRollBack) {
  // busy is the injected failure; unsupported makes exchange unavailable.
  const auto busy = std::make_error_code(std::errc::device_or_resource_busy);
  const auto unsupported = std::make_error_code(std::errc::invalid_argument);
  struct Case {
    const char* name;
    bool can_exchange;
    const char* failing;   // the step that fails with `busy`, or none
    bool old_is_a_folder;  // a non-empty folder stands where X.old goes
  };
  const std::vector<Case> cases = {
      {"exchange fails", true, "exchange", false},
      {"moving the old file aside fails", true, "rename", false},
      {"X.old is a folder", true, nullptr, true},
      {"keeping the old file fails", false, "duplicate", false},
      {"X.old is a folder, without exchange", false, nullptr, true},
      {"replacing X fails", false, "rename", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(executable_, kOldExecutable);
    if (c.old_is_a_folder) {
      fs::create_directory(dir_ / "quillara.old");
      write_file(dir_ / "quillara.old" / "keep", "");
    }
    auto system = system_installer_platform();
    // True only for the step named by the case.
    auto fails = [&](const char* step) {
      return c.failing != nullptr && std::string(c.failing) == step;
    };
    int exchanges = 0;
    platform_.exchange = [&](const fs::path& a, const fs::path& b) {
      ++exchanges;
      if (!c.can_exchange) {
        return unsupported;
      }
      return fails("exchange") ? busy : system.exchange(a, b);
    };
    platform_.duplicate = [&](const fs::path& from, const fs::path& to) {
      return fails("duplicate") ? busy : system.duplicate(from, to);
    };
    platform_.rename = [&](const fs::path& from, const fs::path& to) {
      return fails("rename") ? busy : system.rename(from, to);
    };
    const auto error = run(release("0.2.11"));
    ASSERT_TRUE(error.has_value());
    // Every failure is reported under "rename: ", including a failing duplicate.
    EXPECT_EQ(error->rfind("rename: ", 0), 0U) << *error;
    if (c.failing != nullptr) {
      EXPECT_EQ(*error, "rename: " + busy.message());
    }
    EXPECT_EQ(read_file(executable_), kOldExecutable);
    EXPECT_EQ(::access(executable_.c_str(), X_OK), 0);
    EXPECT_FALSE(fs::exists(dir_ / "quillara.new"));
    // Only what stood there before: no second name of either executable.
    EXPECT_EQ(fs::exists(dir_ / "quillara.old"), c.old_is_a_folder);
    EXPECT_FALSE(exit_code_.has_value());
    EXPECT_FALSE(state_.installing.load());
    if (c.can_exchange && c.failing == nullptr) {
      // With a folder at X.old the later step fails, and the names are exchanged back, giving two
      // exchange calls.
      EXPECT_EQ(exchanges, 2) << "traded back";
    }
    // Clears X.old so the next case starts without it.
    fs::remove_all(dir_ / "quillara.old");
  }
}

TEST_F(Installer, PathAndRestartFailures) {
  platform_.executable_path = [](std::string& error) -> std::optional<fs::path> {
    error = "no such process";
    return std::nullopt;
  };
  // The executable_path error text comes back after "exe: ", before anything is downloaded or
  // written.
  EXPECT_EQ(run(release("0.2.11")), "exe: no such process");
  expect_untouched();

  platform_.executable_path = [this](std::string&) { return std::optional(executable_); };
  // A failing detached start after the swap is reported after "restart: "; exit is not called and
  // the flag is released.
  platform_.start_detached = [](const fs::path&, std::string_view, std::string_view) {
    return std::optional<std::string>("Exec format error");
  };
  EXPECT_EQ(run(release("0.2.11")), "restart: Exec format error");
  // The swap stays: the next manual start runs the new version.
  EXPECT_EQ(read_file(executable_), kNewExecutable);
  EXPECT_FALSE(exit_code_.has_value());
  EXPECT_FALSE(state_.installing.load());
}

TEST(UpdateInstallCommand, TakesFourTextFieldsUnderInput) {
  CommandRegistry registry;
  InstallerState state;
  auto platform = system_installer_platform();
  platform.exit = [](int) {};
  register_update_install(registry,
                          InstallerConfig{.version = "0.2.10",
                                          .downloads_prefix = "https://platform.example/downloads/",
                                          .public_key = "",
                                          .signing_prefix = ""},
                          state, platform, UpdateRoute::self);
  testing::FakeTaskRunner runner;
  // The extra "notes" field is ignored. "bad_url" shows this input was accepted and reached the
  // installer's URL check.
  const Json good = {{"url", "https://elsewhere.example/x"},
                     {"version", "0.2.11"},
                     {"sha256", ""},
                     {"sig", ""},
                     {"notes", "ignored"}};
  EXPECT_EQ(testing::call(registry, runner, "update_install", {{"input", good}}).rejection(),
            "bad_url");
  auto missing = good;
  missing.erase("sig");
  EXPECT_EQ(testing::call(registry, runner, "update_install", {{"input", missing}}).rejection(),
            "invalid arguments for update_install: `sig` must be a text");
  // An input that is not an object is refused before any field is read.
  EXPECT_EQ(testing::call(registry, runner, "update_install", {{"input", "text"}}).rejection(),
            "invalid arguments for update_install: `input` must be an object");
}

TEST(UpdateInstallCommand, APackagedCopyNeverReplacesItself) {
  CommandRegistry registry;
  InstallerState state;
  auto platform = system_installer_platform();
  bool wrote = false;
  // Any write would set wrote, so the package route is shown to refuse before writing.
  platform.write_file = [&wrote](const fs::path&, const Bytes&) {
    wrote = true;
    return std::error_code();
  };
  platform.exit = [](int) {};
  register_update_install(registry,
                          InstallerConfig{.version = "0.2.10",
                                          .downloads_prefix = "https://platform.example/downloads/",
                                          .public_key = "",
                                          .signing_prefix = ""},
                          state, platform, UpdateRoute::package);
  testing::FakeTaskRunner runner;
  const Json input = {{"url", "https://platform.example/downloads/quillara-0.2.11"},
                      {"version", "0.2.11"},
                      {"sha256", std::string(64, 'a')},
                      {"sig", ""}};
  // The package route answers "package_managed" even for a URL under the prefix.
  EXPECT_EQ(testing::call(registry, runner, "update_install", {{"input", input}}).rejection(),
            "package_managed");
  EXPECT_FALSE(wrote);
  EXPECT_FALSE(state.installing.load());
}

}  // namespace
}  // namespace quillara::update
