#include "update/installer.hpp"

#include <system_error>
#include <utility>
#include <variant>

#include "core/startup_cleanup.hpp"
#include "update/http_download.hpp"
#include "update/version.hpp"

namespace quillara::update {
namespace {

bool cannot_exchange(std::error_code code) {
  return code == std::errc::invalid_argument || code == std::errc::function_not_supported;
}

// Puts X.new in X's place so that X names a runnable executable at every
// moment; the old one ends at X.old, which the restarted process deletes. On
// failure X holds the old executable again and X.new is gone.
std::optional<std::string> swap(const std::filesystem::path& executable,
                                const std::filesystem::path& staged,
                                const std::filesystem::path& leftover,
                                const InstallerPlatform& platform) {
  std::error_code ignored;
  std::filesystem::remove(leftover, ignored);  // from an earlier update
  auto fail = [&](std::error_code code) {
    std::filesystem::remove(staged, ignored);
    return std::optional("rename: " + code.message());
  };

  const auto exchanged = platform.exchange(staged, executable);
  if (!exchanged) {
    // X runs the new version; the old one, now at X.new, moves aside.
    if (const auto error = platform.rename(staged, leftover)) {
      // Should trading back fail too, X keeps the new, verified executable.
      (void)platform.exchange(staged, executable);
      return fail(error);
    }
    return std::nullopt;
  }
  if (!cannot_exchange(exchanged)) {
    return fail(exchanged);
  }
  // No exchange on this file system: the old executable gets its second name
  // first, then one rename replaces X.
  if (const auto error = platform.duplicate(executable, leftover)) {
    return fail(error);
  }
  if (const auto error = platform.rename(staged, executable)) {
    std::filesystem::remove(leftover, ignored);  // X never changed
    return fail(error);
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

std::optional<std::string> check_release(std::string_view digest_hex, const UpdateInput& input,
                                         const InstallerConfig& config) {
  if (!digest_matches(digest_hex, input.sha256)) {
    return "checksum";
  }
  const auto key = decode_base64_strict(config.public_key);
  if (!key || !is_valid_public_key(*key)) {
    return "key";
  }
  const auto signature = decode_base64_strict(input.sig);
  if (!signature || signature->size() != kSignatureBytes ||
      !verify_signature(*signature,
                        signed_message(config.signing_prefix, input.version, digest_hex), *key)) {
    return "signature";
  }
  return std::nullopt;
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
  const auto& release = std::get<Downloaded>(downloaded);

  if (auto error = check_release(release.sha256_hex, input, config)) {
    return error;
  }

  std::string path_error;
  const auto executable = platform.executable_path(path_error);
  if (!executable) {
    return "exe: " + path_error;
  }
  const auto staged = staged_path(*executable);
  if (const auto error = platform.write_file(staged, release.body)) {
    return "write: " + error.message();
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
