// Removes the executable that an update moved aside (the leftover file).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace quillara {

// Set by the installer for the process it starts; its presence at start means
// "started by an update".
inline constexpr std::string_view kRestartMarker = "LUMETRA_RESTARTED_FROM";

enum class DeleteOutcome { kDeleted, kAbsent, kFailed };

// What the clean-up does to the outside world; replaced in tests.
struct CleanupServices {
  std::function<DeleteOutcome(const std::filesystem::path&)> delete_file;
  std::function<bool(const std::filesystem::path&)> exists;
  std::function<void(std::chrono::milliseconds)> sleep;
  // Runs the task on a detached thread that nobody waits for.
  std::function<void(std::function<void()>)> spawn_detached;
};

CleanupServices system_cleanup_services();

// The running executable's full path, when the system can tell.
std::optional<std::filesystem::path> current_executable_path();

// The executable's path with its extension replaced by "old"
// ("X.exe" -> "X.old", "quillara" -> "quillara.old").
std::filesystem::path leftover_path(const std::filesystem::path& executable);

// Tries up to `attempts` times to delete `path`, stopping once it is deleted or
// gone and pausing after every failed attempt. Returns the attempts made.
int delete_with_retries(const std::filesystem::path& path, int attempts,
                        std::chrono::milliseconds pause, const CleanupServices& services);

enum class CleanupPlan {
  kAfterRestart,  // marker removed; deleted on this thread, then the settle pause
  kBackground,    // leftover found; a detached thread deletes it
  kNothing,
};

inline constexpr int kRestartAttempts = 40;
inline constexpr std::chrono::milliseconds kRestartPause{250};
inline constexpr std::chrono::milliseconds kRestartSettle{1500};
inline constexpr int kBackgroundAttempts = 20;
inline constexpr std::chrono::milliseconds kBackgroundPause{500};

// The start-up clean-up. With the restart marker in the environment it removes
// the marker (so no child inherits it) and deletes the leftover on this thread;
// otherwise an existing leftover is deleted by a detached thread. Without an
// executable path nothing is done. Throws std::system_error when the marker
// cannot be removed from the environment.
CleanupPlan clean_up_leftover(const std::optional<std::filesystem::path>& executable,
                              const CleanupServices& services);

}  // namespace quillara
