/*
 * Classifies URLs for the web view: which top-level navigations stay inside, which go to the
 * link-opening service, and which schemes that service may pass on.
 */
#include "core/navigation.hpp"

#include <algorithm>
#include <array>

#include "core/url.hpp"

namespace quillara {

NavigationDecision decide_navigation(std::string_view url, const NavigationScope& scope) {
  const auto scheme = url_scheme(url);
  // A URL with no readable scheme, e.g. a relative path, is never allowed in.
  if (!scheme) {
    return NavigationDecision::kOpenExternally;
  }
  if (*scheme == "about" || *scheme == "blob" || *scheme == "data" ||
      *scheme == scope.private_scheme) {
    return NavigationDecision::kAllow;
  }
  if (*scheme == "http" || *scheme == "https") {
    const auto host = url_host(url);
    if (host && (*host == "localhost" || *host == scope.private_host)) {
      return NavigationDecision::kAllow;
    }
  }
  return NavigationDecision::kOpenExternally;
}

NavigationDecision decide_new_window(std::string_view /*url*/) {
  return NavigationDecision::kOpenExternally;
}

bool may_open_externally(std::string_view url) {
  static constexpr std::array<std::string_view, 4> kSchemes{"http", "https", "mailto", "tel"};
  const auto scheme = url_scheme(url);
  if (!scheme) {
    return false;
  }
  return std::any_of(kSchemes.begin(), kSchemes.end(),
                     [&](std::string_view allowed) { return *scheme == allowed; });
}

}  // namespace quillara
