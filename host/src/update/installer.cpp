#include "update/installer.hpp"

#include <system_error>
#include <utility>
#include <variant>

#include "core/startup_cleanup.hpp"
#include "update/http_download.hpp"
#include "update/version.hpp"

namespace quillara::update {
namespace {

// Steps 7 to 9: the bytes are the release's and the platform signed it.
std::optional<std::string> check_release(const Bytes& body, const UpdateInput& input,
                                         const InstallerConfig& config) {
  const auto digest = sha256_hex(body);
  if (!digest_matches(digest, input.sha256)) {
    return "checksum";
  }
  const auto key = decode_base64_strict(config.public_key);
  if (!key || !is_valid_public_key(*key)) {
    return "key";
  }
  const auto signature = decode_base64_strict(input.sig);
  if (!signature || signature->size() != kSignatureBytes ||
      !verify_signature(*signature, signed_message(config.signing_prefix, input.version, digest),
                        *key)) {
    return "signature";
  }
  return std::nullopt;
}

// Step 12: X.exe -> X.old, X.new -> X.exe, undone as far as possible.
std::optional<std::string> swap(const std::filesystem::path& executable,
                                const std::filesystem::path& staged,
                                const std::filesystem::path& leftover,
                                const InstallerPlatform& platform) {
  std::error_code ignored;
  std::filesystem::remove(leftover, ignored);
  if (auto error = platform.rename(executable, leftover)) {
    std::filesystem::remove(staged, ignored);
    return "rename: " + *error;
  }
  if (auto error = platform.rename(staged, executable)) {
    (void)platform.rename(leftover, executable);
    return "rename: " + *error;
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path staged_path(const std::filesystem::path& executable) {
  auto path = executable;
  path.replace_extension("new");
  return path;
}

std::string user_agent(std::string_view version) {
  return "Quillara-desktop/" + std::string(version);
}

std::optional<std::string> install(const UpdateInput& input, const InstallerConfig& config,
                                   InstallerState& state, const InstallerPlatform& platform) {
  if (!state.try_lock()) {
    return "busy";
  }
  InstallationLock lock(state);

  if (!input.url.starts_with(config.downloads_prefix)) {
    return "bad_url";
  }
  if (!is_newer_version(input.version, config.version)) {
    return "not_newer";
  }

  state.received.store(0);
  state.total.store(0);
  auto downloaded = download(input.url, user_agent(config.version), state);
  if (auto* failure = std::get_if<DownloadFailure>(&downloaded)) {
    return std::move(failure->text);
  }
  const auto& body = std::get<Bytes>(downloaded);

  if (auto error = check_release(body, input, config)) {
    return error;
  }

  std::string path_error;
  const auto executable = platform.executable_path(path_error);
  if (!executable) {
    return "exe: " + path_error;
  }
  const auto staged = staged_path(*executable);
  if (auto error = platform.write_file(staged, body)) {
    return "write: " + *error;
  }
  if (auto error = swap(*executable, staged, leftover_path(*executable), platform)) {
    return error;
  }

  std::error_code ignored;
  if (std::filesystem::exists(executable->parent_path() / kUninstallerName, ignored)) {
    platform.run_and_wait(registry_launch(input.version));
  }

  lock.release();
  if (auto error = platform.start_detached(*executable, kRestartMarker,
                                           std::to_string(platform.process_id()))) {
    return "restart: " + *error;
  }
  platform.exit(0);
  return std::nullopt;
}

}  // namespace quillara::update
