/*
 * Connects the update_install command to the installer. installer_config builds the installer's
 * settings from the app configuration and the build constants, and parse_update_input checks the
 * command's arguments. The registered asynchronous handler parses its input, refuses packaged
 * copies, then runs install against the shared InstallerState.
 */
#include "update/update_command.hpp"

#include <utility>

#include "quillara/build_config.hpp"
#include "quillara/update_key.hpp"

namespace quillara::update {

InstallerConfig installer_config(const AppConfig& config) {
  return InstallerConfig{
      .version = config.version,
      .downloads_prefix = config.platform_origin + "/downloads/",
      // Development builds carry the key generated into their build folder.
      .public_key = std::string(build::kUpdatePublicKey.empty() ? build::kGeneratedUpdatePublicKey
                                                                : build::kUpdatePublicKey),
      .signing_prefix = std::string(build::kSigningPrefix),
  };
}

UpdateInput parse_update_input(const Json& args) {
  const auto it = args.find("input");
  if (it == args.end() || !it->is_object()) {
    throw InvalidArguments("`input` must be an object");
  }
  return UpdateInput{
      .url = require_text(*it, "url"),
      .version = require_text(*it, "version"),
      .sha256 = require_text(*it, "sha256"),
      .sig = require_text(*it, "sig"),
  };
}

void register_update_install(CommandRegistry& registry, InstallerConfig config,
                             InstallerState& state, InstallerPlatform platform, UpdateRoute route) {
  // The state is captured by reference, so it must outlive the registry; installer_state()
  // provides such a process-wide instance. The config and platform are moved into the handler.
  registry.add_async("update_install", [config = std::move(config), &state,
                                        platform = std::move(platform), route](const Json& args) {
    // Parsing comes before the route check, so malformed input throws InvalidArguments even for a
    // packaged copy.
    const auto input = parse_update_input(args);
    if (route == UpdateRoute::package) {
      return CommandResult::reject(std::string(kPackageManaged));
    }
    // install reports failure as error text, and that text becomes the rejection as it is.
    if (auto error = install(input, config, state, platform)) {
      return CommandResult::reject(std::move(*error));
    }
    return CommandResult::ok(Json());
  });
}

}  // namespace quillara::update
