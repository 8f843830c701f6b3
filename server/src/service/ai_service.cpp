#include "service/ai_service.h"

#include <iostream>

#include "core/access.h"
#include "core/text.h"
#include "http/errors.h"
#include "repo/ai_usage_repo.h"

namespace quillara::service {

using nlohmann::json;

namespace {
constexpr std::size_t kMostMessages = 40;
constexpr std::size_t kMostMessageChars = 20000;
constexpr long long kMostTokens = 4000;
}  // namespace

ChatRequest AiService::parse(const Principal& who, const http::Body& body) const {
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
  bool asked = false;
  for (const auto& m : doc["messages"]) {
    if (!m.is_object() || !m.contains("role") || !m["role"].is_string() || !m.contains("content") ||
        !m["content"].is_string()) {
      throw http::bad_request("Every message needs a 'role' and a 'content' text.");
    }
    const auto role = m["role"].get<std::string>();
    if (role != "system" && role != "user" && role != "assistant") {
      throw http::bad_request("A message's 'role' must be system, user or assistant.");
    }
    auto content = m["content"].get<std::string>();
    if (tutor::char_count(content) > kMostMessageChars) {
      throw http::bad_request("A message is too long.");
    }
    asked = asked || role == "user";
    out.messages.push_back({role, std::move(content)});
  }
  if (!asked) {
    throw http::bad_request("The conversation has no question.");
  }
  if (auto tenant = body.optional_string("tenant_id", 80)) {
    const bool member = std::any_of(who.memberships.begin(), who.memberships.end(),
                                    [&](const Membership& m) { return m.tenant_id == *tenant; });
    if (!member) {
      throw http::forbidden("You are not a member of this workspace.");
    }
    out.tenant_id = *tenant;
  } else if (!who.memberships.empty()) {
    out.tenant_id = who.memberships.front().tenant_id;
  }
  return out;
}

void AiService::stream_chat(const Principal& who, const ChatRequest& request,
                            const StreamWriter& write) {
  repo::AiUsageRow usage{who.user_id,
                         request.tenant_id,
                         request.agent,
                         endpoint_.url.empty() ? "offline" : "model",
                         0,
                         0,
                         false,
                         to_iso(clock_.now())};
  for (const auto& m : request.messages) {
    usage.chars_in += static_cast<std::int64_t>(tutor::char_count(m.content));
  }

  bool client_gone = false;
  auto send_token = [&](const std::string& text) {
    if (!write(tutor::token_event(text))) {
      client_gone = true;
      return false;
    }
    usage.chars_out += static_cast<std::int64_t>(tutor::char_count(text));
    return true;
  };

  if (endpoint_.url.empty()) {
    usage.ok = true;
    for (const auto& word : tutor::word_tokens(tutor::offline_answer(request.messages))) {
      if (!send_token(word)) {
        usage.ok = false;
        break;
      }
    }
  } else {
    json messages = json::array();
    for (const auto& m : request.messages) {
      messages.push_back({{"role", m.role}, {"content", m.content}});
    }
    const auto result = stream_chat_completion(endpoint_, messages, request.max_tokens, send_token);
    usage.ok = result.ok;
    if (!result.ok && !client_gone) {
      std::cerr << "quillara-server: AI service failed: " << result.error << std::endl;
      write(tutor::error_event("The AI tutor is not available right now."));
    }
  }

  auto conn = db_.acquire();
  repo::AiUsageRepo(*conn).insert(usage);
}

}  // namespace quillara::service
