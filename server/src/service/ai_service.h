#pragma once
// The AI tutor's chat: the request checked, the reply streamed as server-sent events (from the
// configured chat-completions service, else from the offline tutor), and every use recorded.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/principal.h"
#include "core/tutor_rules.h"
#include "db/database.h"
#include "http/body.h"
#include "service/ai_client.h"

namespace quillara::service {

struct ChatRequest {
  std::string agent;
  int max_tokens = 500;
  std::vector<tutor::ChatMessage> messages;
  std::optional<std::string> tenant_id;  // the workspace the use is counted for
};

// Writes bytes to the client; false once the client has gone.
using StreamWriter = std::function<bool(std::string_view)>;

class AiService {
 public:
  // An empty endpoint address means the offline tutor answers.
  AiService(db::Database& db, const Clock& clock, AiEndpoint endpoint)
      : db_(db), clock_(clock), endpoint_(std::move(endpoint)) {}

  // Checks the body (400) and the workspace named in it (403 when not the caller's).
  ChatRequest parse(const Principal& who, const http::Body& body) const;
  // Streams `token` events and, on failure, one `error` event; then records the use.
  void stream_chat(const Principal& who, const ChatRequest& request, const StreamWriter& write);

 private:
  db::Database& db_;
  const Clock& clock_;
  AiEndpoint endpoint_;
};

}  // namespace quillara::service
