// The link-opening service's page side: a click handler installed in every
// page that sends outside links to the desktop's default handler.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillara {

// Script message handler through which the page asks to open a link.
inline constexpr std::string_view kOpenLinkHandlerName = "quillaraOpenLink";

// On a primary-button click not already cancelled and without Meta or Alt,
// finds the nearest enclosing <a> on the event path; when it has an href and
// either target="_blank" or Ctrl/Shift is held, and the link is http, https,
// mailto or tel, cancels the click and posts the URL to the host.
std::string link_interception_script();

// The URL from an open-link message that the host may hand to the desktop;
// nothing for anything else.
std::optional<std::string> link_to_open(std::string_view message);

}  // namespace quillara
