// The installer's system services on Linux and other POSIX systems.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "core/startup_cleanup.hpp"
#include "update/installer.hpp"

extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace quillara::update {
namespace {

std::string system_message(int code) { return std::generic_category().message(code); }

std::error_code last_error() { return {errno, std::generic_category()}; }

std::error_code write_and_sync(const std::filesystem::path& path, const Bytes& bytes) {
  // A file or link left at the path is replaced, not written through: the
  // link's target may be anything the user can write.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return last_error();
  }
  constexpr mode_t kExecutable = 0755;
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kExecutable);
  if (fd < 0) {
    return last_error();
  }
  auto fail = [fd]() {
    const auto error = last_error();
    ::close(fd);
    return error;
  };
  // The umask may have taken bits away; the new executable must run.
  if (::fchmod(fd, kExecutable) != 0) {
    return fail();
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return fail();
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    return fail();
  }
  if (::close(fd) != 0) {
    return last_error();
  }
  return {};
}

std::error_code exchange_files(const std::filesystem::path& a, const std::filesystem::path& b) {
#ifdef RENAME_EXCHANGE
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) {
    return last_error();
  }
  return {};
#else
  (void)a;
  (void)b;
  return std::make_error_code(std::errc::function_not_supported);
#endif
}

std::error_code duplicate_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    return {};
  }
  // No hard links here (or not for this file): a copy serves as well.
  const int code = errno;
  if (code != EPERM && code != EOPNOTSUPP && code != EMLINK && code != EXDEV) {
    return {code, std::generic_category()};
  }
  std::error_code error;
  std::filesystem::copy_file(from, to, error);
  return error;
}

std::error_code rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return error;
}

// The environment of this process with `variable` set to `value`.
std::vector<std::string> child_environment(std::string_view variable, std::string_view value) {
  std::vector<std::string> entries;
  const std::string prefix = std::string(variable) + "=";
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) {
      entries.emplace_back(*entry);
    }
  }
  entries.push_back(prefix + std::string(value));
  return entries;
}

std::optional<std::string> start_detached(const std::filesystem::path& program,
                                          std::string_view variable, std::string_view value) {
  auto environment = child_environment(variable, value);
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (auto& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  std::string path = program.string();
  std::vector<char*> argv{path.data(), nullptr};
  pid_t child = 0;
  const int error = ::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), envp.data());
  return error == 0 ? std::nullopt : std::optional(system_message(error));
}

}  // namespace

InstallerPlatform system_installer_platform() {
  return InstallerPlatform{
      .executable_path =
          [](std::string& error) {
            auto path = current_executable_path();
            if (!path) {
              error = "the running executable's path cannot be determined";
            }
            return path;
          },
      .write_file = write_and_sync,
      .exchange = exchange_files,
      .duplicate = duplicate_file,
      .rename = rename_file,
      // Only Windows keeps a list of installed programs; a copy on this
      // system has nothing to record.
      .run_and_wait = [](const ProcessLaunch&) {},
      .start_detached = start_detached,
      .process_id = []() { return static_cast<std::uint64_t>(::getpid()); },
      .exit =
          [](int code) {
            (void)std::fflush(nullptr);
            // The window and the web view go with the process; nothing is
            // saved at exit.
            std::_Exit(code);
          },
  };
}

}  // namespace quillara::update
