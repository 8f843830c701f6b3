#include "core/permissions.hpp"

#include <algorithm>

#include "core/url.hpp"

namespace quillara {

bool grants_permission(PermissionKind kind, std::string_view page_uri,
                       const std::vector<std::string>& client_origins) {
  if (kind != PermissionKind::kNotifications) {
    return false;
  }
  const auto origin = url_origin(page_uri);
  return origin && std::ranges::find(client_origins, *origin) != client_origins.end();
}

}  // namespace quillara
