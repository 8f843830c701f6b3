#pragma once
// The AI tutor's chat: the request checked, the reply streamed as server-sent events (from the
// configured chat-completions service, else from the offline tutor), and every use recorded.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "core/tutor_rules.hpp"
#include "db/database.hpp"
#include "records/ai.hpp"
#include "service/ai_client.hpp"

namespace quillara::service {

using records::ChatRequest;

// Writes bytes to the client; false once the client has gone.
using StreamWriter = std::function<bool(std::string_view)>;

struct TutorLimits {
  int streams_per_user = 2;
  // Estimated tokens (a token per four characters in and out) per user per UTC day.
  long long daily_tokens = 100000;
};

// Held while a stream is open; dropping it frees the user's stream slot.
using StreamSlot = std::shared_ptr<void>;

class AiService {
 public:
  // An empty endpoint address means the offline tutor answers.
  AiService(db::Database& db, const Clock& clock, AiEndpoint endpoint, TutorLimits limits = {})
      : db_(db), clock_(clock), endpoint_(std::move(endpoint)), limits_(limits) {}

  // Settles the workspace the use is counted for: the one the request names (403 when it is
  // not the caller's), else the caller's first.
  static void settle_workspace(const Principal& who, ChatRequest& request);
  // Takes one of the caller's stream slots: 429 when they all are open or the day's budget is
  // spent.
  StreamSlot open_stream(const Principal& who);
  // Streams `token` events and, on failure, one `error` event; then records the use.
  void stream_chat(const Principal& who, const ChatRequest& request, const StreamWriter& write);

 private:
  db::Database& db_;
  const Clock& clock_;
  AiEndpoint endpoint_;
  TutorLimits limits_;
  std::mutex streams_mutex_;
  std::map<std::string, int> open_streams_;  // by user id; only users with open streams
};

}  // namespace quillara::service
