/*
 * Generates the page-side click script with the token embedded, and checks the messages it posts
 * back before a URL is handed to the desktop.
 */
#include "core/link_interception.hpp"

#include <nlohmann/json.hpp>

#include "core/navigation.hpp"

namespace quillara {

std::string link_interception_script(std::string_view token) {
  std::string script = R"JS((() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.)JS";
  script += kOpenLinkHandlerName;
  script += R"JS(;
  if (!channel) {
    return;
  }
  const token = ')JS";
  // The token is pasted between single quotes as is, so it must contain no single quote, backslash
  // or line break for the script to parse.
  script += token;
  script += R"JS(';
  const post = channel.postMessage.bind(channel);
  const protocols = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) {
      return;
    }
    const anchor = event
      .composedPath()
      .find((node) => node instanceof Element && node.localName === 'a');
    if (!anchor || !anchor.hasAttribute('href')) {
      return;
    }
    if (anchor.getAttribute('target') !== '_blank' && !event.ctrlKey && !event.shiftKey) {
      return;
    }
    let url;
    try {
      url = new URL(anchor.getAttribute('href'), document.baseURI);
    } catch {
      return;
    }
    if (!protocols.has(url.protocol)) {
      return;
    }
    event.preventDefault();
    post(JSON.stringify({ token, url: url.href }));
  });
})();
)JS";
  return script;
}

std::optional<std::string> link_to_open(std::string_view message, std::string_view token) {
  const auto parsed = nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false);
  // An empty expected token rejects every message, so a page cannot match it by sending an empty
  // token; malformed JSON parses to a discarded value and is rejected here too.
  if (token.empty() || !parsed.is_object()) {
    return std::nullopt;
  }
  const auto sent_token = parsed.find("token");
  const auto url = parsed.find("url");
  if (sent_token == parsed.end() || !sent_token->is_string() || *sent_token != token ||
      url == parsed.end() || !url->is_string()) {
    return std::nullopt;
  }
  const auto& text = url->get_ref<const std::string&>();
  // The scheme is checked again on the host side, since the message may come from any frame and
  // not only from the script.
  if (text.empty() || !may_open_externally(text)) {
    return std::nullopt;
  }
  return text;
}

}  // namespace quillara
