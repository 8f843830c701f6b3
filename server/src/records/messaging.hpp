#pragma once
// Conversations and their messages: the people one may write to, the caller's conversations,
// and the bodies that start a conversation and send a message.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "http/body.hpp"

namespace quillara::records {

inline constexpr int kDefaultMessagePage = 200;
inline constexpr int kMaxMessagePage = 500;

// A person the caller may write to, with the role they have towards the caller.
struct Contact {
  std::string id;
  std::string display_name;
  std::string role;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Contact, id, display_name, role)

struct ConversationMember {
  std::string id;
  std::string name;

  static ConversationMember from_row(const db::Statement& st);
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ConversationMember, id, name)

// One of the caller's conversations: its latest message and what the caller has not read.
struct Conversation {
  std::string id;
  std::string kind;  // direct or group
  std::optional<std::string> title;
  std::string created_by;
  std::string created_at;
  std::optional<std::string> last_message_at;
  std::int64_t unread_count = 0;
  std::optional<std::string> last_body;
  std::vector<ConversationMember> members;  // everybody but the caller

  // Columns: id, kind, title, created_by, created_at, last_message_at, unread_count, last_body.
  static Conversation from_row(const db::Statement& st);
};

void to_json(nlohmann::json& j, const Conversation& c);

struct Message {
  std::int64_t id = 0;  // shown as text
  std::string author_id;
  std::string author_name;
  std::string body;
  std::string sent_at;

  static Message from_row(const db::Statement& st);
};

void to_json(nlohmann::json& j, const Message& m);

// 1 to 50 people named (the caller may be among them, and is left out) and an optional title
// of at most 120 characters; an empty title is none.
struct NewConversation {
  std::set<std::string> participant_ids;  // never the caller, never empty
  std::optional<std::string> title;

  static NewConversation from_body(const http::Body& body, const std::string& caller_id);
};

// The conversation started, or the direct one the two already have (`fresh` false).
struct ConversationRef {
  std::string id;
  bool fresh = true;
};

void to_json(nlohmann::json& j, const ConversationRef& c);

struct NewMessage {
  std::string body;

  static NewMessage from_body(const http::Body& body);
};

// Which messages to read: those after `since_id`, or else the latest `limit`.
struct MessagePage {
  std::optional<long long> since_id;
  int limit = kDefaultMessagePage;

  // From the query parameters `limit` and `since_id`: whole numbers, or absent.
  static MessagePage from_params(const std::string& limit, const std::string& since_id);
};

}  // namespace quillara::records
