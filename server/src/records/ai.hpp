#pragma once
// The AI tutor's chat request, read from a request body.
#include <optional>
#include <string>
#include <vector>

#include "core/tutor_rules.hpp"
#include "http/body.hpp"

namespace quillara::records {

// POST /ai/chat/stream. Only "user" and "assistant" turns are taken from the client; the
// system prompt is this server's own, naming the material and language a client's "system"
// turn (or the "context" and "language" fields) gives, and nothing else of it.
struct ChatRequest {
  std::string agent = "tutor";
  int max_tokens = 500;
  std::vector<tutor::ChatMessage> messages;  // the server's system turn first
  // The workspace the use is counted for: as named in the body until the service settles it
  // for the caller.
  std::optional<std::string> tenant_id;
  static ChatRequest from_body(const http::Body& body);
};

}  // namespace quillara::records
