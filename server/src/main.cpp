// quillara-server: the reference platform server (see --help).
#include <pthread.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app.hpp"
#include "db/seed/demo_seed.hpp"

int main(int argc, char** argv) {
  using namespace quillara;
  const auto parsed =
      parse_options(std::vector<std::string>(argv + 1, argv + argc), [](const char* name) {
        return std::getenv(name);  // NOLINT(concurrency-mt-unsafe): before any thread starts
      });
  if (std::holds_alternative<ShowHelp>(parsed)) {
    std::cout << help_text();
    return 0;
  }
  if (const auto* error = std::get_if<OptionsError>(&parsed)) {
    std::cerr << "quillara-server: " << error->message << std::endl;
    return 2;
  }
  const auto& options = std::get<Options>(parsed);

  // Every connection is a descriptor; the default soft limit (often 1024) would refuse clients
  // long before the connection limits do.
  if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  // SIGINT and SIGTERM are taken by one waiting thread (blocked everywhere else), which stops
  // the listener; requests in flight finish before the process ends.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  try {
    SystemClock clock;
    App app(options, clock);
    const int port = app.bind();
    std::cout << "listening on http://" << options.host << ":" << port << std::endl;
    std::cout << "data folder: " << options.data_dir.string()
              << (app.seeded() ? " (demo workspace created)" : "") << '\n';
    if (options.seed_demo) {
      std::cout << "demo sign-in addresses:";
      for (const auto& account : seed::demo_accounts()) {
        std::cout << "\n  " << account.email << "  (" << account.description << ")";
      }
      std::cout << "\npassword: the demo password setting (--demo-password or "
                   "QUILLARA_DEMO_PASSWORD), default quillara-demo";
      if (options.demo_password_source != Options::PasswordSource::kDefault) {
        std::cout << " (set; it applies when the demo workspace is created)";
      }
      std::cout << '\n';
    }
    if (options.ai_endpoint.empty()) {
      std::cout << "AI tutor: offline answers from the material sent\n";
    } else {
      std::cout << "AI tutor: " << options.ai_endpoint
                << (options.ai_model.empty() ? "" : " (model " + options.ai_model + ")")
                << (options.ai_key.empty() ? "" : ", API key set") << '\n';
    }
    if (options.dev) {
      std::cout << "development outbox: GET /api/dev/outbox\n";
    }
    std::cout << std::flush;

    std::thread stopper([&app, stop_signals] {
      int signal = 0;
      sigwait(&stop_signals, &signal);
      app.stop();
    });
    const bool ok = app.run();
    // Wake the waiting thread when the listener ended for another reason.
    // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread): it only wakes sigwait, which takes it
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "quillara-server: " << e.what() << std::endl;
    return 1;
  }
}
