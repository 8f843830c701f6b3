/*
 * Reads the tutor chat body into a ChatRequest whose first turn is a system prompt built here.
 * read_conversation validates the client's messages, keeps user and assistant turns in order, and
 * reads only the material and language lines out of system turns. from_body lets the "context" and
 * "language" fields override those, cleans the language, and puts the built prompt first. Every
 * rejected input throws a 400.
 */
#include "records/ai.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "core/text.hpp"
#include "http/errors.hpp"

namespace quillara::records {

using nlohmann::json;

namespace {

// These limits are the list length, the characters per message as text_length counts them, the
// max_tokens ceiling and the longest language name kept. The "context" field may be four times the
// message limit.
constexpr std::size_t kMostMessages = 40;
constexpr std::size_t kMostMessageChars = 20000;
constexpr long long kMostTokens = 4000;
constexpr std::size_t kMostLanguageChars = 40;

// A line of the client's system turn that starts with `label`, without the label.
std::optional<std::string> line_after(const std::string& text, std::string_view label) {
  std::size_t start = 0;
  // Using <= lets the text after the final newline be checked too; start then passes the size and
  // the loop ends. For example, "Always answer in Spanish." with label "Always answer in " returns
  // "Spanish.".
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string_view line(text.data() + start, end - start);
    if (line.substr(0, label.size()) == label) {
      return std::string(line.substr(label.size()));
    }
    start = end + 1;
  }
  return std::nullopt;
}

// A language name to put into the prompt: letters, spaces and a few marks only.
std::string language_name(std::string name) {
  // Trailing dots and spaces are removed first, so the "Spanish." read back from this server's own
  // language line becomes "Spanish".
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    name.pop_back();
  }
  const bool plain = !name.empty() && text_length(name) <= kMostLanguageChars &&
                     std::all_of(name.begin(), name.end(), [](char c) {
                       // Bytes of 0x80 and up are let through so that UTF-8 names pass. Digits and
                       // other ASCII punctuation fail, and a failed or empty name gives "English".
                       return static_cast<unsigned char>(c) >= 0x80 ||
                              std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '-' ||
                              c == '(' || c == ')';
                     });
  return plain ? name : "English";
}

// The server's system prompt. The material is the learner's page, quoted as data.
std::string system_prompt(const std::string& language, const std::string& material) {
  std::string prompt =
      "You are Lumetra Tutor, a patient tutor inside a digital textbook.\n"
      "Always answer in " +
      language +
      ".\n"
      "Keep answers short (under 120 words), concrete and encouraging.\n"
      "Explain the reasoning instead of only repeating the answer.";
  if (!material.empty()) {
    // Newlines and carriage returns become spaces so the material stays on the one "Current
    // material: " line, which line_after reads back whole if a client returns this prompt as its
    // system turn.
    std::string one_line = material;
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    std::replace(one_line.begin(), one_line.end(), '\r', ' ');
    prompt += "\nCurrent material: " + one_line;
  }
  return prompt;
}

struct Conversation {
  std::vector<tutor::ChatMessage> turns;  // user and assistant turns only
  std::string material;
  std::string language;
};

// Checks the messages (400) and splits them: a client's system turn is never passed on; only
// the material and the language it names are read out of it.
Conversation read_conversation(const json& messages) {
  Conversation out;
  bool asked = false;
  for (const auto& m : messages) {
    if (!m.is_object() || !m.contains("role") || !m["role"].is_string() || !m.contains("content") ||
        !m["content"].is_string()) {
      throw http::bad_request("Every message needs a 'role' and a 'content' text.");
    }
    const auto role = m["role"].get<std::string>();
    if (role != "system" && role != "user" && role != "assistant") {
      throw http::bad_request("A message's 'role' must be system, user or assistant.");
    }
    auto content = m["content"].get<std::string>();
    if (text_length(content) > kMostMessageChars) {
      throw http::bad_request("A message is too long.");
    }
    if (role == "system") {
      // A later system turn that has the label replaces the material; a system turn without it
      // keeps what was found before.
      out.material = line_after(content, "Current material: ").value_or(out.material);
      if (auto lang = line_after(content, "Always answer in ")) {
        out.language = *lang;
      }
      continue;
    }
    // At least one user turn is needed; a list of only system and assistant turns is refused
    // below.
    asked = asked || role == "user";
    out.turns.push_back({role, std::move(content)});
  }
  if (!asked) {
    throw http::bad_request("The conversation has no question.");
  }
  return out;
}

}  // namespace

ChatRequest ChatRequest::from_body(const http::Body& body) {
  ChatRequest out;
  out.agent = body.optional_string("agent", 40).value_or("tutor");
  if (!is_identifier(out.agent)) {
    throw http::bad_request("Field 'agent' is not a valid name.");
  }
  if (auto n = body.optional_int("max_tokens")) {
    if (*n < 1 || *n > kMostTokens) {
      throw http::bad_request("Field 'max_tokens' is out of range.");
    }
    out.max_tokens = static_cast<int>(*n);
  }
  const auto& doc = body.json();
  if (!doc.contains("messages") || !doc["messages"].is_array() || doc["messages"].empty() ||
      doc["messages"].size() > kMostMessages) {
    throw http::bad_request("Field 'messages' must be a list of 1 to 40 messages.");
  }
  auto conversation = read_conversation(doc["messages"]);
  // The explicit fields win over what a system turn named.
  if (auto context = body.optional_string("context", kMostMessageChars * 4)) {
    conversation.material = *context;
  }
  if (auto lang = body.optional_string("language", 200)) {
    conversation.language = *lang;
  }
  // language_name replaces an unfit name, so an over-long or odd "language" ends as English rather
  // than as an error.
  out.messages.push_back(
      {"system", system_prompt(language_name(conversation.language), conversation.material)});
  for (auto& turn : conversation.turns) {
    out.messages.push_back(std::move(turn));
  }
  out.tenant_id = body.optional_string("tenant_id", 80);
  return out;
}

}  // namespace quillara::records
