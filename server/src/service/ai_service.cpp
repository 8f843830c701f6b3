/*
 * Gates and runs the AI tutor's chat for one user. settle_workspace fixes which workspace a
 * request is counted for. open_stream refuses the caller when today's estimated tokens are spent
 * or all their stream slots are taken, and otherwise hands back a slot. stream_chat then writes
 * the reply and stores a usage row, whose character counts feed later budget checks. The per-user
 * stream counts live in a mutex-guarded map shared by every call.
 */
#include "service/ai_service.hpp"

#include <algorithm>
#include <iostream>

#include "core/access.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/ai_usage_repo.hpp"

namespace quillara::service {

using nlohmann::json;

namespace {
constexpr long long kCharsPerToken = 4;
}  // namespace

void AiService::settle_workspace(const Principal& who, ChatRequest& request) {
  if (request.tenant_id) {
    const auto& tenant = *request.tenant_id;
    const bool member = std::any_of(who.memberships.begin(), who.memberships.end(),
                                    [&](const Membership& m) { return m.tenant_id == tenant; });
    if (!member) {
      throw http::forbidden("You are not a member of this workspace.");
    }
  } else if (!who.memberships.empty()) {
    // With no workspace named, the caller's first membership is used; a caller without memberships
    // leaves the request without one.
    request.tenant_id = who.memberships.front().tenant_id;
  }
}

StreamSlot AiService::open_stream(const Principal& who) {
  {
    // The connection lives only in this block, so it is given back before the stream mutex is
    // taken.
    auto conn = db_.acquire();
    const auto day = std::chrono::floor<std::chrono::days>(clock_.now());
    const auto chars = repo::AiUsageRepo(*conn).chars_since(who.user_id, to_iso(day));
    // Rounds up: 9 characters give (9 + 3) / 4 = 3 tokens, and the call is refused as soon as the
    // estimate reaches the limit.
    if ((chars + kCharsPerToken - 1) / kCharsPerToken >= limits_.daily_tokens) {
      throw http::ApiError(429, "tutor_budget_spent",
                           "The tutor has answered enough for today; try again tomorrow.");
    }
  }
  std::lock_guard lock(streams_mutex_);
  int& open = open_streams_[who.user_id];
  if (open >= limits_.streams_per_user) {
    // operator[] inserted a zero count for a user seen for the first time; erasing it on refusal
    // keeps the map to users with open streams.
    if (open == 0) {
      open_streams_.erase(who.user_id);
    }
    http::ApiError e(429, "too_many_streams", "Wait for the tutor's other answers to finish.");
    e.headers.emplace_back("Retry-After", "5");
    throw e;
  }
  ++open;
  // The slot owns no pointer; its deleter runs when the last copy is dropped, lowering the count
  // and removing the user once it reaches zero.
  return {nullptr, [this, user = who.user_id](void*) {
            std::lock_guard release_lock(streams_mutex_);
            if (auto it = open_streams_.find(user);
                it != open_streams_.end() && --it->second <= 0) {
              open_streams_.erase(it);
            }
          }};
}

void AiService::stream_chat(const Principal& who, const ChatRequest& request,
                            const StreamWriter& write) {
  repo::AiUsageRow usage;
  usage.user_id = who.user_id;
  usage.tenant_id = request.tenant_id;
  usage.agent = request.agent;
  usage.source = endpoint_.url.empty() ? "offline" : "model";
  usage.at = to_iso(clock_.now());
  usage.model = endpoint_.url.empty() ? "offline" : endpoint_.model;
  for (const auto& m : request.messages) {
    usage.chars_in += static_cast<std::int64_t>(text_length(m.content));
  }

  bool client_gone = false;
  // Output characters are counted only for tokens the client received, and a failed write is
  // remembered so no error event goes to a closed stream.
  auto send_token = [&](const std::string& text) {
    if (!write(tutor::token_event(text))) {
      client_gone = true;
      return false;
    }
    usage.chars_out += static_cast<std::int64_t>(text_length(text));
    return true;
  };

  if (endpoint_.url.empty()) {
    usage.ok = true;
    const auto reply = tutor::offline_reply(request.messages);
    if (!write(tutor::reply_event(reply))) {
      usage.ok = false;
      client_gone = true;
    }
    // Once the reply event could not be written, an empty string is split into words instead of
    // the answer.
    for (const auto& word : tutor::word_tokens(client_gone ? "" : tutor::offline_answer(reply))) {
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

  // The connection is taken only after streaming ends, so no lease is held during a long reply;
  // the row is stored whether or not the reply succeeded.
  auto conn = db_.acquire();
  repo::AiUsageRepo(*conn).insert(usage);
}

}  // namespace quillara::service
