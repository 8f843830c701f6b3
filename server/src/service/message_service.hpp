#pragma once
// Conversations between people connected through classes, family links and coaching.
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "core/rate_limiter.hpp"
#include "db/database.hpp"
#include "records/messaging.hpp"

namespace quillara::service {

class MessageService {
 public:
  // `sends_per_minute`: messages one user may send in any minute.
  MessageService(db::Database& db, const Clock& clock, std::size_t sends_per_minute)
      : db_(db), clock_(clock), sends_(clock, sends_per_minute, std::chrono::seconds(60)) {}

  // Whom the caller may write to: their classes' teachers and learners, the parents and coaches
  // of those learners, their own children or coached learners and those learners' teachers,
  // parents and coaches. Learners do not reach each other. By name.
  std::vector<records::Contact> contacts(const Principal& who);
  // The caller's conversations, latest activity first, with their unread counts.
  std::vector<records::Conversation> conversations(const Principal& who);
  // A conversation with contacts only (403 otherwise). Starting a direct one again with the
  // same person returns the existing one (not fresh).
  records::ConversationRef create(const Principal& who, const records::NewConversation& request);
  // Messages oldest first. What is returned counts as read. Not a member: 404.
  std::vector<records::Message> messages(const Principal& who, const std::string& conversation_id,
                                         const records::MessagePage& page);
  records::Message send(const Principal& who, const std::string& conversation_id,
                        const records::NewMessage& message);

 private:
  db::Database& db_;
  const Clock& clock_;
  RateLimiter sends_;
};

}  // namespace quillara::service
