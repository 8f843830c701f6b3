#pragma once
// Pure rules of the AI tutor stream: the server-sent event framing the client reads, the
// offline tutor that answers from the material it is sent, and the reader of an upstream
// chat-completions stream.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillara::tutor {

struct ChatMessage {
  std::string role;  // "system", "user" or "assistant"
  std::string content;
};

// One event: "event: <name>\ndata: <one-line JSON>\n\n".
std::string sse_event(std::string_view name, const nlohmann::json& data);
std::string token_event(std::string_view text);
std::string error_event(std::string_view message);

// The text cut after each run of white space, so a reply streams word by word; the pieces
// joined give the text back unchanged.
std::vector<std::string> word_tokens(std::string_view text);

// One sentence of an offline reply: a translation key with its values, for a client to show
// in the interface language, and the same sentence in English. A part without a key is the
// book's own text and stands as it is.
struct ReplyPart {
  std::string key;
  nlohmann::json params = nlohmann::json::object();
  std::string text;
};

// A short, encouraging explanation built only from what the conversation carries: the
// "Current material: " line of the system message and the last user message (an explain
// request with its "Question: ", "Correct answer: ", "The learner chose: " and "Explanation in
// the book: " lines, or a free question answered from the material's best matching sentences).
std::vector<ReplyPart> offline_reply(const std::vector<ChatMessage>& messages);

// The English text of the reply, at most 120 words.
std::string offline_answer(const std::vector<ReplyPart>& parts);
std::string offline_answer(const std::vector<ChatMessage>& messages);

// "event: reply" with {"parts": [{key, params, text}, …]}: the reply as a client translates it.
// It comes before the reply's English words, which clients that do not know it read instead.
std::string reply_event(const std::vector<ReplyPart>& parts);

// Reads a chat-completions reply streamed as server-sent events ("data: {…}" lines with
// choices[0].delta.content, ended by "data: [DONE]"). A reply sent whole as one JSON document
// is understood too.
class CompletionStreamReader {
 public:
  // The reply text carried by the lines this chunk completes.
  std::vector<std::string> push(std::string_view bytes);
  // The text of a reply that turned out not to be a stream; call once at the end.
  std::vector<std::string> finish();
  bool done() const { return done_; }
  // The service's own error message, when it streamed one.
  const std::optional<std::string>& error() const { return error_; }

 private:
  void read_line(std::string_view line, std::vector<std::string>& out);
  std::string buffer_;
  std::string whole_;  // kept while no event line has been seen (for a non-streamed reply)
  bool saw_event_ = false;
  bool done_ = false;
  std::optional<std::string> error_;
};

}  // namespace quillara::tutor
