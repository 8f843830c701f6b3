/*
 * Builds the compiled-in configuration and derives addresses from it. The private origin joins
 * scheme and host, and the start page is that origin plus the entry document unless the
 * development server is used. The bridge origins always begin with the private origin.
 */
#include "core/app_config.hpp"

#include "core/url.hpp"
#include "quillara/build_config.hpp"

namespace quillara {

std::string AppConfig::private_origin() const { return private_scheme + "://" + private_host; }

std::string AppConfig::start_url() const {
  if (use_dev_frontend) {
    return dev_frontend_url;
  }
  return private_origin() + "/" + entry_document;
}

std::vector<std::string> AppConfig::bridge_origins() const {
  std::vector<std::string> origins{private_origin()};
  if (use_dev_frontend) {
    // The development origin is added only when url_origin can take one from the URL.
    if (auto origin = url_origin(dev_frontend_url)) {
      origins.push_back(*origin);
    }
  }
  return origins;
}

AppConfig build_app_config() {
  AppConfig config;
  config.product_name = "Quillara";
  config.version = std::string(build::kVersion);
  config.app_id = std::string(build::kAppId);
  config.platform_origin = std::string(build::kPlatformOrigin);
  config.private_scheme = "quillara";
  config.private_host = "app.localhost";
  config.entry_document = "index.html";
  config.dev_frontend_url = "http://localhost:4200/";
  config.use_dev_frontend = build::kDevFrontend;
  config.windows.push_back(WindowDescription{
      .label = "main",
      .title = config.product_name,
      .width = 1280,
      .height = 840,
      .min_width = 960,
      .min_height = 640,
  });
  return config;
}

}  // namespace quillara
