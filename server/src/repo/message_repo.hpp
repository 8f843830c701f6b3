#pragma once
// Conversations, their members and messages, and the people a user is connected with.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/database.hpp"
#include "records/messaging.hpp"

namespace quillara::repo {

class MessageRepo {
 public:
  explicit MessageRepo(db::Connection& conn) : conn_(conn) {}

  // The people connected with `user_id` through classes and family or coaching links, each with
  // the role they have towards the user (a person may come more than once, and the user too).
  std::vector<std::tuple<std::string, std::string>> connections(const std::string& user_id);
  std::optional<std::string> display_name(const std::string& user_id);

  bool is_member(const std::string& conversation_id, const std::string& user_id);
  // The user's conversations, latest activity first, with what they have not read; members
  // are not filled in.
  std::vector<records::Conversation> conversations(const std::string& user_id);
  // The members of a conversation but `except_id`, by name.
  std::vector<records::ConversationMember> members(const std::string& conversation_id,
                                                   const std::string& except_id);
  // A direct conversation of the two, if they have one.
  std::optional<std::string> direct_between(const std::string& a, const std::string& b);
  void create(const std::string& id, const std::string& kind,
              const std::optional<std::string>& title, const std::string& created_by,
              const std::string& created_at);
  void add_member(const std::string& conversation_id, const std::string& user_id);

  // Oldest first: up to `limit` messages after `since_id`, or the latest `limit`.
  std::vector<records::Message> after(const std::string& conversation_id, long long since_id,
                                      int limit);
  std::vector<records::Message> latest(const std::string& conversation_id, int limit);
  std::optional<records::Message> message(std::int64_t id);
  // Adds a message and moves the conversation's latest activity; returns the message's id.
  std::int64_t add_message(const std::string& conversation_id, const std::string& author_id,
                           const std::string& body, const std::string& now);
  // The user has read up to `message_id`; what they had read before stays read.
  void mark_read(const std::string& conversation_id, const std::string& user_id,
                 std::int64_t message_id);
  // The user has read exactly up to `message_id` (their own message just sent).
  void set_read(const std::string& conversation_id, const std::string& user_id,
                std::int64_t message_id);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
