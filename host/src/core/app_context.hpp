// Everything the host needs before it opens its window, built once at start.
#pragma once

#include <memory>
#include <string>

#include "core/app_config.hpp"
#include "core/asset_handler.hpp"
#include "core/asset_table.hpp"
#include "core/bridge.hpp"

namespace quillara {

struct AppContext {
  explicit AppContext(AppConfig app_config);

  AppConfig config;
  AssetTable assets;
  AssetHandler handler;
  BridgeGate bridge;
  // The window icon (PNG), decompressed from the packaged icons.
  std::string icon_png;
};

// Builds the context for `config` over the packaged table. Throws
// std::exception when the packaged table is unusable or the secure random
// source cannot be set up.
std::unique_ptr<AppContext> build_app_context(AppConfig config);

}  // namespace quillara
