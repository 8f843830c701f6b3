// The self-update installer: downloads a release, proves it intact and signed,
// swaps it for the running executable and restarts into it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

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
// Failures come back as the system's message or error code.
struct InstallerPlatform {
  std::function<std::optional<std::filesystem::path>(std::string& error)> executable_path;
  // Puts a new file holding the bytes at the path, flushed to disk and
  // executable. Whatever was there (a stale file or a link) is removed, never
  // written through; the file is created exclusively, so a link planted in
  // between makes it fail.
  std::function<std::error_code(const std::filesystem::path&, const Bytes&)> write_file;
  // Trades the files of two names in one step. std::errc::invalid_argument or
  // std::errc::function_not_supported: this file system cannot.
  std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)>
      exchange;
  // Gives the file at `from` a second name `to` (which must not exist), as a
  // hard link or, where the file system has none, a copy; `from` is untouched.
  std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>
      duplicate;
  // Replaces `to` with `from` in one step.
  std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>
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

// Whether the release whose bytes hash to `digest_hex` is the one `input`
// names and was signed with the configured key: nullopt, or the failure
// ("checksum", "key", "signature").
std::optional<std::string> check_release(std::string_view digest_hex, const UpdateInput& input,
                                         const InstallerConfig& config);

// Runs one installation. Returns the error text of the failing step; on
// success it ends with platform.exit(0) and returns nullopt only when that
// returns (tests).
std::optional<std::string> install(const UpdateInput& input, const InstallerConfig& config,
                                   InstallerState& state, const InstallerPlatform& platform);

}  // namespace quillara::update
