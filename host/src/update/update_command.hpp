// The update_install command.
#pragma once

#include "core/app_config.hpp"
#include "core/commands.hpp"
#include "update/installer.hpp"
#include "update/update_route.hpp"

namespace quillara::update {

// The installer's settings for this build and the given configuration (whose
// platform origin test builds may override).
InstallerConfig installer_config(const AppConfig& config);

// The `input` argument: four text fields, extra fields ignored; throws
// InvalidArguments otherwise.
UpdateInput parse_update_input(const Json& args);

// update_install({input}) -> null; rejects with the installer's error text.
// Runs on the task runtime, so update_progress keeps answering meanwhile. A
// packaged copy (UpdateRoute::package) never replaces itself: it rejects with
// "package_managed" before anything is downloaded.
void register_update_install(CommandRegistry& registry, InstallerConfig config,
                             InstallerState& state, InstallerPlatform platform, UpdateRoute route);

}  // namespace quillara::update
