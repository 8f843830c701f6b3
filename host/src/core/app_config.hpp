// The application's static configuration: fixed at build time.
#pragma once

#include <string>
#include <vector>

namespace quillara {

// One window of the application. The host opens exactly the first entry.
struct WindowDescription {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool centred = true;
  bool resizable = true;
  bool decorated = true;
  bool file_drop = true;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  // Reverse-domain identifier; names the web view's per-user data folder.
  std::string app_id;
  // Origin of the platform backend, e.g. "https://platform.example".
  std::string platform_origin;
  // Where the packaged client is served: scheme and host of the private origin.
  std::string private_scheme;
  std::string private_host;
  std::string entry_document;
  // Local development server; used instead of the packaged client only in
  // development builds.
  std::string dev_frontend_url;
  bool use_dev_frontend = false;
  std::vector<WindowDescription> windows;

  // "quillara://app.localhost"
  [[nodiscard]] std::string private_origin() const;
  // The page the main window opens first.
  [[nodiscard]] std::string start_url() const;
  // Origins whose pages may use the command bridge.
  [[nodiscard]] std::vector<std::string> bridge_origins() const;
};

// The configuration compiled into this build.
AppConfig build_app_config();

}  // namespace quillara
