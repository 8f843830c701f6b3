#include "main/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/app_commands.hpp"
#include "core/app_context.hpp"
#include "core/stack_thread.hpp"
#include "core/startup_cleanup.hpp"
#include "core/url.hpp"
#include "platform/shell.hpp"
#include "update/installer_state.hpp"
#include "update/update_command.hpp"

namespace quillara {
namespace {

constexpr std::size_t kContextStackBytes = std::size_t{8} << 20;

// Window tests point the policy's connect-src at a listener of their own. Read
// only in automation (test) builds started with --automation.
constexpr const char* kTestPlatformOrigin = "QUILLARA_PLATFORM_ORIGIN";
// Window tests save downloads into a folder of their own, without the save
// dialog. Read only in automation (test) builds started with --automation.
constexpr const char* kTestDownloadFolder = "QUILLARA_DOWNLOAD_FOLDER";

AppConfig configuration(bool automation) {
  auto config = build_app_config();
  if (automation) {
    // Read before the shell starts any thread.
    const char* origin = std::getenv(kTestPlatformOrigin);  // NOLINT(concurrency-mt-unsafe)
    if (origin != nullptr && url_origin(origin) == std::optional<std::string>(origin)) {
      config.platform_origin = origin;
    }
  }
  return config;
}

ShellOptions shell_options(bool automation) {
  ShellOptions options;
  options.automation = automation;
  if (automation) {
    const char* folder = std::getenv(kTestDownloadFolder);  // NOLINT(concurrency-mt-unsafe)
    if (folder != nullptr && folder[0] == '/') {
      options.download_folder = folder;
    }
  }
  return options;
}

// A start-up failure: its message is printed and the process exits with 101.
class StartupFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& message) { throw StartupFailure(message); }

// Built on its own thread: the packaged table and its index are large enough
// that their construction should not depend on the main thread's stack.
std::unique_ptr<AppContext> build_context_on_big_stack(AppConfig config) {
  std::unique_ptr<AppContext> context;
  std::optional<std::string> failure;
  try {
    run_on_thread_with_stack(kContextStackBytes, [&context, &failure, &config]() {
      try {
        context = build_app_context(std::move(config));
      } catch (const std::exception& error) {
        failure = error.what();
      }
    });
  } catch (const std::system_error&) {
    fail("unable to create thread with 8MiB stack");
  }
  if (!context) {
    fail("the generated application context failed during creation: " +
         failure.value_or("unknown error"));
  }
  return context;
}

void start(bool automation) {
  try {
    clean_up_leftover(current_executable_path(), system_cleanup_services());
  } catch (const std::system_error& error) {
    fail(std::string("failed to remove ") + std::string(kRestartMarker) +
         " from the environment: " + error.code().message());
  }

  const auto context = build_context_on_big_stack(configuration(automation));

  CommandRegistry commands;
  const auto route = update::update_route(current_executable_path());
  register_app_commands(commands, context->config, update::installer_state(), route);
  register_secure_store_commands(commands, create_secure_store(context->config));
  update::register_update_install(commands, update::installer_config(context->config),
                                  update::installer_state(), update::system_installer_platform(),
                                  route);

  const auto shell = create_shell(*context, commands, shell_options(automation));
  if (!shell) {
    fail("error while running Quillara: cannot open a display");
  }
  if (context->config.windows.empty()) {
    fail("the main window is missing from the application configuration");
  }
  if (!shell->create_main_window(context->config.windows.front())) {
    fail("error while running Quillara");
  }
  if (!shell->run()) {
    fail("error while running Quillara");
  }
}

}  // namespace

int run_host(bool automation) {
  try {
    start(automation);
  } catch (const StartupFailure& failure) {
    (void)std::fprintf(stderr, "%s\n", failure.what());
    return kStartupFailure;
  }
  return 0;
}

}  // namespace quillara
