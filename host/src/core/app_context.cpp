/*
 * Builds the host's start-up state from a configuration, refusing a packaged table without the
 * entry document and decompressing the window icon when the table has one.
 */
#include "core/app_context.hpp"

#include <stdexcept>
#include <utility>

#include "core/brotli.hpp"

namespace quillara {
namespace {

constexpr std::string_view kWindowIcon = "/icons/icon-512x512.png";

}  // namespace

// Members start in declaration order, so config is already moved in when handler and bridge read
// it.
AppContext::AppContext(AppConfig app_config)
    : config(std::move(app_config)),
      assets(packaged_assets()),
      handler(assets, config.platform_origin),
      bridge(config.bridge_origins(), config.platform_origin) {
  const std::string entry = "/" + config.entry_document;
  if (assets.find(entry) == nullptr) {
    throw std::runtime_error("the packaged client has no " + entry);
  }
  if (const auto* icon = assets.find(kWindowIcon)) {
    icon_png = brotli_decompress(icon->body, icon->raw_size);
  }
}

std::unique_ptr<AppContext> build_app_context(AppConfig config) {
  return std::make_unique<AppContext>(std::move(config));
}

}  // namespace quillara
