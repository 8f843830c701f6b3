// Rules that keep the web view on the packaged client and send every other
// address to the desktop's default handler.
#pragma once

#include <string_view>

namespace quillara {

enum class NavigationDecision {
  kAllow,
  // Deny the navigation and hand the URL to the link-opening service.
  kOpenExternally,
};

struct NavigationScope {
  std::string_view private_scheme;  // "quillara"
  std::string_view private_host;    // "app.localhost"
};

// Decides a top-level navigation of the main window. Scheme and host are
// compared exactly; the host comparison covers the whole host name.
NavigationDecision decide_navigation(std::string_view url, const NavigationScope& scope);

// A page's request for a new window: the URL always goes to the link-opening
// service and the window is never opened.
NavigationDecision decide_new_window(std::string_view url);

// Whether the link-opening service may hand the URL to the desktop: http,
// https, mailto and tel addresses only.
bool may_open_externally(std::string_view url);

}  // namespace quillara
