// How a copy of the app receives its updates.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quillara::update {

enum class UpdateRoute {
  // The copy replaces its own executable (update_install).
  self,
  // A package manager installed the copy and installs its updates; the user
  // cannot write there, and replacing a packaged file would break the package.
  package,
};

// The route of the executable at `executable`: everything under /usr/ belongs
// to the system's packages (Debian's policy keeps /usr for them); any other
// place, or an unknown path, is a copy the user placed and updates itself.
UpdateRoute update_route(const std::optional<std::filesystem::path>& executable);

// "self" or "package", as the update_route command answers.
std::string_view route_name(UpdateRoute route);

// update_install's rejection for a packaged copy.
inline constexpr std::string_view kPackageManaged = "package_managed";

}  // namespace quillara::update
