// The self-update installer: downloads a release, proves it intact and signed,
// swaps it for the running executable and restarts into it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "update/installer_state.hpp"
#include "update/registry_command.hpp"
#include "update/release_signature.hpp"

namespace quillara::update {

// The argument of update_install.
struct UpdateInput {
  std::string url;
  std::string version;
  std::string sha256;
  std::string sig;
};

// Build configuration the installer checks against.
struct InstallerConfig {
  std::string version;           // the running version
  std::string downloads_prefix;  // "<platform origin>/downloads/"
  std::string public_key;        // Ed25519, standard base64
  std::string signing_prefix;    // shared with the release signer
};

// What the installer needs from the operating system; replaced in tests.
// Failures come back as the system's message.
struct InstallerPlatform {
  std::function<std::optional<std::filesystem::path>(std::string& error)> executable_path;
  // Creates or replaces the file with the bytes and flushes it to disk; the
  // file is executable.
  std::function<std::optional<std::string>(const std::filesystem::path&, const Bytes&)> write_file;
  std::function<std::optional<std::string>(const std::filesystem::path& from,
                                           const std::filesystem::path& to)>
      rename;
  // Runs the tool, waits for it and ignores its outcome.
  std::function<void(const ProcessLaunch&)> run_and_wait;
  // Starts the program without arguments, with this process's environment
  // plus `variable`=`value`; does not wait.
  std::function<std::optional<std::string>(const std::filesystem::path&, std::string_view variable,
                                           std::string_view value)>
      start_detached;
  std::function<std::uint64_t()> process_id;
  std::function<void(int code)> exit;
};

// This operating system's implementation.
InstallerPlatform system_installer_platform();

// "X.exe" -> "X.new" ("quillara" -> "quillara.new").
std::filesystem::path staged_path(const std::filesystem::path& executable);

std::string user_agent(std::string_view version);

// Runs one installation. Returns the error text of the failing step; on
// success it ends with platform.exit(0) and returns nullopt only when that
// returns (tests).
std::optional<std::string> install(const UpdateInput& input, const InstallerConfig& config,
                                   InstallerState& state, const InstallerPlatform& platform);

}  // namespace quillara::update
