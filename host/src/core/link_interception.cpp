#include "core/link_interception.hpp"

#include "core/navigation.hpp"

namespace quillara {

std::string link_interception_script() {
  std::string script = R"JS((() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.)JS";
  script += kOpenLinkHandlerName;
  script += R"JS(;
  if (!channel) {
    return;
  }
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
    post(url.href);
  });
})();
)JS";
  return script;
}

std::optional<std::string> link_to_open(std::string_view message) {
  if (message.empty() || !may_open_externally(message)) {
    return std::nullopt;
  }
  return std::string(message);
}

}  // namespace quillara
