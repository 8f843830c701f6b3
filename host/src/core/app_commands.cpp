/*
 * Registers the host's commands on a CommandRegistry: three immediate ones that report the
 * version, the installer's progress and the update route, and three ordered ones over a shared
 * SecureStore. Each store command reads its key through require_key, turns any StoreFailure into
 * the kStoreUnavailable rejection and otherwise answers with JSON.
 */
#include "core/app_commands.hpp"

#include <utility>

namespace quillara {
namespace {

// A missing or non-text key throws in require_text and an empty one throws here;
// CommandRegistry::run turns either into an invalid-arguments rejection.
std::string require_key(const Json& args) {
  auto key = require_text(args, "key");
  if (key.empty()) {
    throw InvalidArguments("`key` must not be empty");
  }
  return key;
}

template <typename T>
bool failed(const StoreResult<T>& result) {
  return std::holds_alternative<StoreFailure>(result);
}

}  // namespace

void register_app_commands(CommandRegistry& registry, const AppConfig& config,
                           update::InstallerState& installer, update::UpdateRoute route) {
  registry.add("app_version",
               [version = config.version](const Json&) { return CommandResult::ok(version); });
  // installer is captured by reference, so it must outlive the registry; each call reads the
  // counters afresh.
  registry.add("update_progress", [&installer](const Json&) {
    return CommandResult::ok(
        Json{{"received", installer.received.load()}, {"total", installer.total.load()}});
  });
  registry.add("update_route", [route](const Json&) {
    return CommandResult::ok(std::string(update::route_name(route)));
  });
}

void register_secure_store_commands(CommandRegistry& registry, std::shared_ptr<SecureStore> store) {
  registry.add_ordered("secure_get", [store](const Json& args) {
    const auto result = store->get(require_key(args));
    if (failed(result)) {
      return CommandResult::reject(std::string(kStoreUnavailable));
    }
    const auto& value = std::get<std::optional<std::string>>(result);
    return CommandResult::ok(value ? Json(*value) : Json());
  });
  registry.add_ordered("secure_set", [store](const Json& args) {
    const auto key = require_key(args);
    const auto value = require_text(args, "value");
    if (failed(store->set(key, value))) {
      return CommandResult::reject(std::string(kStoreUnavailable));
    }
    return CommandResult::ok(Json());
  });
  // The first two lambdas copy the shared pointer, and the last one takes the parameter itself,
  // since nothing uses it afterwards.
  registry.add_ordered("secure_remove", [store = std::move(store)](const Json& args) {
    if (failed(store->remove(require_key(args)))) {
      return CommandResult::reject(std::string(kStoreUnavailable));
    }
    return CommandResult::ok(Json());
  });
}

}  // namespace quillara
