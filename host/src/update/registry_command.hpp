// Recording the installed version in Windows' list of installed programs: the
// `reg` run is described here, portably, and started by the platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillara::update {

inline constexpr std::string_view kUninstallKey =
    R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillara)";
// Only an installed copy has this file beside the executable.
inline constexpr std::string_view kUninstallerName = "uninstall.exe";
// CreateProcess flag: no console window for the tool.
inline constexpr std::uint32_t kCreateNoWindow = 0x08000000;

struct ProcessLaunch {
  std::string program;
  std::vector<std::string> arguments;  // without the program itself
  std::uint32_t creation_flags = 0;
};

// `reg add <key> /v DisplayVersion /t REG_SZ /d <version> /f`, windowless.
ProcessLaunch registry_launch(std::string_view version);

// One argument quoted for a Windows command line, so that the C runtime's
// parser (CommandLineToArgvW) gives it back unchanged.
std::string quote_windows_argument(std::string_view argument);

// The program and its arguments as one Windows command line.
std::string windows_command_line(const ProcessLaunch& launch);

}  // namespace quillara::update
