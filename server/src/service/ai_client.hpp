#pragma once
// A chat-completions service reached over HTTP(S), its reply read as it streams in.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace quillara::service {

struct AiEndpoint {
  std::string url;    // the chat-completions address
  std::string model;  // left out of the request when empty
  std::string key;    // sent as a bearer token when set; never logged
  // Longest time the service may send nothing before the transfer is given up.
  long stall_seconds = 30;
};

struct AiClientResult {
  bool ok = false;
  // Why it failed, for the server log (never carries the key).
  std::string error;
};

// Posts the messages with "stream": true and hands every piece of the reply text to `on_text`
// as it arrives; `on_text` returning false stops the transfer.
AiClientResult stream_chat_completion(const AiEndpoint& endpoint, const nlohmann::json& messages,
                                      int max_tokens,
                                      const std::function<bool(const std::string&)>& on_text);

}  // namespace quillara::service
