#include <string_view>

#include "main/startup.hpp"
#include "quillara/build_config.hpp"

int main(int argc, char** argv) {
  // The host has no command-line options. Test builds accept one switch that
  // lets a WebDriver session drive the window.
  bool automation = false;
  if constexpr (quillara::build::kAutomation) {
    automation = argc == 2 && std::string_view(argv[1]) == "--automation";
  }
  return quillara::run_host(automation);
}
