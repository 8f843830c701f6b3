// The link-opening service's page side: a click handler installed in the top
// frame of the client's own pages that sends outside links to the desktop's
// default handler.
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
// mailto or tel, cancels the click and posts {"token", "url"} (JSON text) to
// the host. `token` is the command bridge's per-process token: the message
// handler is reachable from every frame of every page, so the token is what
// tells the client's own click handler from anyone else.
std::string link_interception_script(std::string_view token);

// The URL that the host may hand to the desktop for an open-link message
// (JSON text {"token", "url"}): only with the expected token and an http,
// https, mailto or tel URL; nothing for anything else.
std::optional<std::string> link_to_open(std::string_view message, std::string_view token);

}  // namespace quillara
