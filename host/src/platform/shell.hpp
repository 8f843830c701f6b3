// What the portable core needs from a window shell: one window with a web view
// showing the packaged client, the command bridge, the navigation rules and
// the link-opening service. One implementation per operating system.
#pragma once

#include <memory>
#include <string>

#include "core/app_context.hpp"
#include "core/commands.hpp"
#include "core/secure_store.hpp"

namespace quillara {

struct ShellOptions {
  // Test builds only: let a WebDriver session drive the main web view.
  bool automation = false;
  // Test builds only: downloads go straight into this folder instead of
  // asking where to save them (no dialog for a test to answer).
  std::string download_folder;
};

class Shell {
 public:
  Shell() = default;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  virtual ~Shell() = default;

  // The asynchronous task runtime and the hand-off back to the UI thread.
  virtual TaskRunner& tasks() = 0;

  // Hands a URL to the desktop's default handler (browser, mail, telephony);
  // only http, https, mailto and tel addresses, failures ignored.
  virtual void open_externally(std::string_view url) = 0;

  // Creates the window from its description with the web view at the start
  // page, the navigation and new-window rules attached, and shows it.
  // False when the window or its web view cannot be created.
  virtual bool create_main_window(const WindowDescription& window) = 0;

  // Runs the event loop until the window closes; false when it cannot run.
  virtual bool run() = 0;
};

// The shell of this platform, or nullptr when it cannot start (no display).
// `context` and `commands` must outlive it.
std::unique_ptr<Shell> create_shell(const AppContext& context, const CommandRegistry& commands,
                                    const ShellOptions& options);

// The operating system's credential store for this application.
std::shared_ptr<SecureStore> create_secure_store(const AppConfig& config);

}  // namespace quillara
