/*
 * Builds the Windows registry command that records the installed version, and turns a program with
 * its arguments into one Windows command line. Each argument is quoted separately so that the C
 * runtime's parser splits the line back into the same arguments.
 */
#include "update/registry_command.hpp"

namespace quillara::update {

ProcessLaunch registry_launch(std::string_view version) {
  return ProcessLaunch{
      .program = "reg",
      .arguments = {"add", std::string(kUninstallKey), "/v", "DisplayVersion", "/t", "REG_SZ", "/d",
                    std::string(version), "/f"},
      .creation_flags = kCreateNoWindow,
  };
}

// An argument is left bare only when it is non-empty and has no blank or quote; an empty argument
// becomes "" so that it still counts as one argument.
std::string quote_windows_argument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  // Backslashes are counted rather than copied, because their meaning depends on what follows
  // them. For example, `a"b` becomes "a\"b", and `C:\my dir\` becomes "C:\my dir\\", where the
  // final backslash is doubled so that it does not escape the closing quote.
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Backslashes before a quote are doubled, and the quote escaped.
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  // Backslashes before the closing quote are doubled too.
  quoted.append(backslashes * 2, '\\');
  quoted.push_back('"');
  return quoted;
}

std::string windows_command_line(const ProcessLaunch& launch) {
  // The program is quoted by the same rule as the arguments, and a single space separates each
  // piece.
  std::string line = quote_windows_argument(launch.program);
  for (const auto& argument : launch.arguments) {
    line.push_back(' ');
    line.append(quote_windows_argument(argument));
  }
  return line;
}

}  // namespace quillara::update
