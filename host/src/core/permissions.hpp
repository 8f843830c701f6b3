// Which of a page's permission requests the host grants. The web view asks
// the host for each request; nothing is ever put to the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillara {

enum class PermissionKind {
  kNotifications,
  // Anything else a page may ask for: location, camera, microphone,
  // pointer lock, storage access, ...
  kOther,
};

// Notifications are granted to pages of the client's own origins (the
// packaged origin; in development builds also the development server), which
// offer them in their own interface. Every other request is denied.
// `page_uri` is the current address of the main frame that asks; the client's
// policy admits no frames.
bool grants_permission(PermissionKind kind, std::string_view page_uri,
                       const std::vector<std::string>& client_origins);

}  // namespace quillara
