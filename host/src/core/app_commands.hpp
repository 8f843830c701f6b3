// The host's commands for the web client.
#pragma once

#include <memory>

#include "core/app_config.hpp"
#include "core/commands.hpp"
#include "core/secure_store.hpp"
#include "update/installer_state.hpp"
#include "update/update_route.hpp"

namespace quillara {

// Rejection text of the secure-store commands when no store can be reached;
// the client then keeps its secret for the run only.
inline constexpr std::string_view kStoreUnavailable = "unavailable";

// app_version, update_progress and update_route ("self" or "package": whether
// the client offers update_install or leaves the update to the system's
// software updates).
void register_app_commands(CommandRegistry& registry, const AppConfig& config,
                           update::InstallerState& installer, update::UpdateRoute route);

// secure_get({key}) -> text or null, secure_set({key, value}) -> null,
// secure_remove({key}) -> null. They run off the UI thread because the store
// may wait on the session bus, one at a time in the order they were called.
void register_secure_store_commands(CommandRegistry& registry, std::shared_ptr<SecureStore> store);

}  // namespace quillara
