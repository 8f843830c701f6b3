/*
 * Guards the command bridge with a per-process token and a list of admitted origins. The token is
 * drawn once in the constructor and baked into the page script and the link script. dispatch and
 * link_to_open act only on messages that carry it and come from a page whose origin is in the
 * list. page_script and event_script build the JavaScript the host injects, and page_patterns
 * turns each origin into the URL pattern that decides where the bridge script goes.
 */
#include "core/bridge.hpp"

#include <algorithm>
#include <utility>

#include "core/link_interception.hpp"
#include "core/nonce.hpp"
#include "core/url.hpp"

namespace quillara {

BridgeGate::BridgeGate(std::vector<std::string> origins, std::string platform_origin)
    : origins_(std::move(origins)),
      platform_origin_(std::move(platform_origin)),
      token_(make_nonce()) {}

std::string BridgeGate::page_script() const {
  std::string script = R"JS((() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.)JS";
  script += kBridgeHandlerName;
  // The script returns early when the message handler is missing or the host object already
  // exists, so running it twice leaves the first object in place.
  script += R"JS(;
  if (!channel || window.__QUILLARA_HOST__) {
    return;
  }
  const token = ')JS";
  script += token_;
  script += R"JS(';
  const platformOrigin = )JS";
  // The origin is written as a JSON string literal, quoted and escaped.
  script += Json(platform_origin_).dump();
  script += R"JS(;
  const post = channel.postMessage.bind(channel);
  // Where the host reports what happened outside the page (a saved download).
  const events = new EventTarget();
  const invoke = (command, args) => {
    let message;
    try {
      message = JSON.stringify({ token, command, args: args === undefined ? null : args });
    } catch {
      return Promise.reject(`invalid arguments for ${command}: not representable as JSON`);
    }
    return post(message).then(
      (reply) => JSON.parse(reply),
      (error) => Promise.reject(error instanceof Error ? error.message : String(error)),
    );
  };
  Object.defineProperty(window, '__QUILLARA_HOST__', {
    value: Object.freeze({ invoke, platformOrigin, events }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)JS";
  return script;
}

std::string BridgeGate::event_script(std::string_view name, const Json& detail) {
  // ASCII-only JSON is a valid script literal whatever the text holds.
  const auto literal = [](const Json& value) {
    return value.dump(-1, ' ', /*ensure_ascii=*/true, Json::error_handler_t::replace);
  };
  std::string script = R"JS((() => {
  const host = window.__QUILLARA_HOST__;
  if (host && host.events) {
    host.events.dispatchEvent(new CustomEvent()JS";
  script += literal(Json(std::string(name)));
  script += ", { detail: ";
  script += literal(detail);
  script += R"JS( }));
  }
})();
)JS";
  return script;
}

bool BridgeGate::admits_page(std::string_view page_uri) const {
  const auto origin = url_origin(page_uri);
  // The comparison is exact on the origin text url_origin returns, so a page on another port or
  // scheme is refused.
  return origin && std::find(origins_.begin(), origins_.end(), *origin) != origins_.end();
}

std::string BridgeGate::link_script() const { return link_interception_script(token_); }

std::optional<std::string> BridgeGate::link_to_open(std::string_view page_uri,
                                                    std::string_view message) const {
  if (!admits_page(page_uri)) {
    return std::nullopt;
  }
  return quillara::link_to_open(message, token_);
}

std::vector<std::string> BridgeGate::page_patterns() const {
  std::vector<std::string> patterns;
  patterns.reserve(origins_.size());
  for (const auto& origin : origins_) {
    patterns.push_back(origin + "/*");
  }
  return patterns;
}

void BridgeGate::dispatch(std::string_view page_uri, std::string_view message,
                          const CommandRegistry& registry, TaskRunner& runner,
                          const CommandRegistry::Reply& reply) const {
  const Json parsed = Json::parse(message, nullptr, /*allow_exceptions=*/false);
  const bool has_token = parsed.is_object() && parsed.contains("token") &&
                         parsed["token"].is_string() &&
                         parsed["token"].get_ref<const std::string&>() == token_;
  // Both checks come before the registry parses the message again, so a refused message never
  // reaches any command.
  if (!has_token || !admits_page(page_uri)) {
    reply(CommandResult::reject(std::string(kBridgeRefused)));
    return;
  }
  registry.invoke_message(message, runner, reply);
}

}  // namespace quillara
