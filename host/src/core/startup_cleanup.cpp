/*
 * Deletes the executable an update left behind, through injectable services: clean_up_leftover
 * picks a plan from the restart marker and the file's presence, and delete_with_retries drives
 * delete_file and sleep until success or the attempt limit.
 */
#include "core/startup_cleanup.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

namespace quillara {

CleanupServices system_cleanup_services() {
  return CleanupServices{
      .delete_file =
          [](const std::filesystem::path& path) {
            std::error_code error;
            const bool removed = std::filesystem::remove(path, error);
            if (error) {
              return DeleteOutcome::kFailed;
            }
            // A missing file counts as success (kAbsent), so retries stop once the file is gone.
            return removed ? DeleteOutcome::kDeleted : DeleteOutcome::kAbsent;
          },
      .exists =
          [](const std::filesystem::path& path) {
            std::error_code error;
            // symlink_status looks at the link itself, so a dangling symlink named like the
            // leftover still counts as present; an error reports false.
            return std::filesystem::exists(std::filesystem::symlink_status(path, error));
          },
      .sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
      .spawn_detached =
          [](std::function<void()> task) {
            try {
              std::thread(std::move(task)).detach();
            } catch (const std::system_error&) {
              // Without a thread the leftover stays until the next start.
            }
          },
  };
}

std::optional<std::filesystem::path> current_executable_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || path.empty()) {
    return std::nullopt;
  }
  return path;
}

std::filesystem::path leftover_path(const std::filesystem::path& executable) {
  auto path = executable;
  // Only the last extension is swapped: "app.bin.exe" becomes "app.bin.old".
  path.replace_extension("old");
  return path;
}

int delete_with_retries(const std::filesystem::path& path, int attempts,
                        std::chrono::milliseconds pause, const CleanupServices& services) {
  int made = 0;
  while (made < attempts) {
    ++made;
    // The pause follows only failed attempts; with attempts of 0 or less nothing is tried and 0 is
    // returned.
    if (services.delete_file(path) != DeleteOutcome::kFailed) {
      break;
    }
    services.sleep(pause);
  }
  return made;
}

CleanupPlan clean_up_leftover(const std::optional<std::filesystem::path>& executable,
                              const CleanupServices& services) {
  if (!executable) {
    return CleanupPlan::kNothing;
  }
  const auto leftover = leftover_path(*executable);
  const std::string marker(kRestartMarker);
  // Start-up runs this before any other thread exists.
  if (std::getenv(marker.c_str()) != nullptr) {  // NOLINT(concurrency-mt-unsafe)
    if (::unsetenv(marker.c_str()) != 0) {       // NOLINT(concurrency-mt-unsafe)
      throw std::system_error(errno, std::generic_category(),
                              "cannot remove " + marker + " from the environment");
    }
    // The attempt count is not checked: kAfterRestart is returned and the settle pause runs even
    // when all 40 attempts fail.
    delete_with_retries(leftover, kRestartAttempts, kRestartPause, services);
    services.sleep(kRestartSettle);
    return CleanupPlan::kAfterRestart;
  }
  if (!services.exists(leftover)) {
    return CleanupPlan::kNothing;
  }
  // The lambda copies leftover and services, so the detached thread never refers to this frame.
  services.spawn_detached([leftover, services]() {
    delete_with_retries(leftover, kBackgroundAttempts, kBackgroundPause, services);
  });
  return CleanupPlan::kBackground;
}

}  // namespace quillara
