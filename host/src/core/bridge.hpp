// The page side of the command bridge and the check on who may use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/commands.hpp"

namespace quillara {

// Script message handler through which the bridge script calls the host.
inline constexpr std::string_view kBridgeHandlerName = "quillaraInvoke";

// Rejection text for a message from a page the bridge does not serve.
inline constexpr std::string_view kBridgeRefused = "the command bridge serves only the client";

class BridgeGate {
 public:
  // `origins`: the origins whose pages may call commands ("scheme://host[:port]").
  // `platform_origin`: the backend the client must call, handed to the page.
  explicit BridgeGate(std::vector<std::string> origins, std::string platform_origin = {});

  // Installs window.__QUILLARA_HOST__ with invoke(command, args), events (where
  // the host's events arrive, see event_script) and platformOrigin, the host's
  // one setting for the backend (the client calls no other origin, and the
  // content policy admits no other). The script is
  // injected only into pages of the admitted origins; it carries a per-process
  // token that pages of other origins never see.
  [[nodiscard]] std::string page_script() const;

  // A script that hands the client the host event `name` with `detail`: a
  // CustomEvent on window.__QUILLARA_HOST__.events. Run it only in a page
  // that admits_page() accepts.
  [[nodiscard]] static std::string event_script(std::string_view name, const Json& detail);

  // Whether a page whose current address is `page_uri` may call commands.
  [[nodiscard]] bool admits_page(std::string_view page_uri) const;

  // The link-opening click handler, carrying the same token; it is injected
  // like the bridge script, into the top frame of the admitted pages only.
  [[nodiscard]] std::string link_script() const;

  // The URL an open-link message asks for, when it was sent by an admitted
  // page with the token and names an address the desktop may open.
  [[nodiscard]] std::optional<std::string> link_to_open(std::string_view page_uri,
                                                        std::string_view message) const;

  // URL patterns of the pages that receive the bridge script.
  [[nodiscard]] std::vector<std::string> page_patterns() const;

  // Checks a bridge message (JSON text {"token", "command", "args"}) sent by a
  // page whose current address is `page_uri`, then runs the command. Messages
  // from other pages, or without the token, are rejected.
  void dispatch(std::string_view page_uri, std::string_view message,
                const CommandRegistry& registry, TaskRunner& runner,
                const CommandRegistry::Reply& reply) const;

 private:
  std::vector<std::string> origins_;
  std::string platform_origin_;
  std::string token_;
};

}  // namespace quillara
