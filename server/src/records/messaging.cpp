/*
 * Maps conversation and message rows onto records and JSON, and parses the bodies and query
 * parameters that start conversations, send messages and page through them. Rows are read by
 * column position. A Conversation leaves here without members for its caller to fill. Malformed
 * input throws http::bad_request.
 */
#include "records/messaging.hpp"

#include <algorithm>
#include <charconv>

#include "core/shared_rules.hpp"
#include "http/errors.hpp"
#include "records/common.hpp"

namespace quillara::records {

using nlohmann::json;

namespace {

// A whole number from a query parameter; nullopt when absent, 400 when malformed.
std::optional<long long> whole_number(const std::string& text, const std::string& name) {
  // An empty parameter counts as absent, so "limit=" behaves like no limit at all.
  if (text.empty()) {
    return std::nullopt;
  }
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse: "12abc", "-3" and values too large for long long are all refused.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
    throw http::bad_request("Parameter '" + name + "' is not a whole number.");
  }
  return value;
}

}  // namespace

ConversationMember ConversationMember::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1)};
}

Conversation Conversation::from_row(const db::Statement& st) {
  // Members stay empty here; they are gathered separately.
  return {st.text(0),          st.text(1),  st.optional_text(2), st.text(3), st.text(4),
          st.optional_text(5), st.int64(6), st.optional_text(7), {}};
}

void to_json(json& j, const Conversation& c) {
  j = {{"id", c.id},
       {"kind", c.kind},
       {"title", or_null(c.title)},
       {"created_by", c.created_by},
       {"created_at", c.created_at},
       {"last_message_at", or_null(c.last_message_at)},
       {"unread_count", c.unread_count},
       {"last_body", or_null(c.last_body)},
       {"members", c.members}};
}

Message Message::from_row(const db::Statement& st) {
  return {st.int64(0), st.text(1), st.text(2), st.text(3), st.text(4)};
}

void to_json(json& j, const Message& m) {
  // The id is written as a decimal string, e.g. 42 becomes "42".
  j = {{"id", std::to_string(m.id)},
       {"author_id", m.author_id},
       {"author_name", m.author_name},
       {"body", m.body},
       {"sent_at", m.sent_at}};
}

NewConversation NewConversation::from_body(const http::Body& body, const std::string& caller_id) {
  const auto found = body.json().find("participant_ids");
  const json* ids = found == body.json().end() ? nullptr : &*found;
  // The 1 to 50 count is taken on the entries as sent, so duplicates and the caller's own id count
  // towards it.
  if (ids == nullptr || !ids->is_array() || ids->empty() || ids->size() > 50) {
    throw http::bad_request("Field 'participant_ids' needs 1 to 50 people.");
  }
  NewConversation out;
  for (const auto& id : *ids) {
    if (!id.is_string()) {
      throw http::bad_request("Field 'participant_ids' holds user ids.");
    }
    // The set drops duplicate ids.
    out.participant_ids.insert(id.get<std::string>());
  }
  // The caller is removed after collecting, so a list naming only the caller ends up empty and is
  // refused.
  out.participant_ids.erase(caller_id);
  if (out.participant_ids.empty()) {
    throw http::bad_request("Field 'participant_ids' names nobody else.");
  }
  out.title = body.trimmed_text("title", 120);
  // A title that is empty after trimming is treated as no title.
  if (out.title && out.title->empty()) {
    out.title.reset();
  }
  return out;
}

void to_json(json& j, const ConversationRef& c) { j = {{"id", c.id}}; }

NewMessage NewMessage::from_body(const http::Body& body) {
  auto text = body.trimmed_text("body", shared_rules().message_body_max);
  // A missing body and one that is blank after trimming are refused alike.
  if (!text || text->empty()) {
    throw http::bad_request("Field 'body' is required.");
  }
  return {std::move(*text)};
}

MessagePage MessagePage::from_params(const std::string& limit, const std::string& since_id) {
  MessagePage out;
  // An absent limit falls back to kDefaultMessagePage (200); an absent since_id stays nullopt.
  const auto wanted = whole_number(limit, "limit").value_or(kDefaultMessagePage);
  out.since_id = whole_number(since_id, "since_id");
  // The cap is applied before narrowing to int, e.g. 999999 becomes 100000.
  out.limit = static_cast<int>(std::min<long long>(wanted, 100000));
  return out;
}

}  // namespace quillara::records
