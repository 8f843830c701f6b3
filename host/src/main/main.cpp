#include <cstdio>
#include <span>
#include <string_view>

#include "main/startup.hpp"
#include "quillara/build_config.hpp"

namespace {

// Exit code for a command line the host does not accept.
constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
  // A release takes no command-line options. Builds for the test suites accept
  // one switch that lets a WebDriver session drive the window.
  const std::span<char*> args(argv + 1, argc > 0 ? static_cast<std::size_t>(argc - 1) : 0U);
  if (args.empty()) {
    return quillara::run_host(/*automation=*/false);
  }
  if (quillara::build::kAutomation && args.size() == 1 &&
      std::string_view(args.front()) == "--automation") {
    return quillara::run_host(/*automation=*/true);
  }
  (void)std::fprintf(stderr, "Quillara takes no command-line options\n");
  return kUsageError;
}
