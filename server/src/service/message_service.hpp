#pragma once
// Conversations between people connected through classes, family links and coaching.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "core/rate_limiter.hpp"
#include "db/database.hpp"
#include "http/body.hpp"

namespace quillara::service {

class MessageService {
 public:
  static constexpr int kDefaultPage = 200;
  static constexpr int kMaxPage = 500;

  // `sends_per_minute`: messages one user may send in any minute.
  MessageService(db::Database& db, const Clock& clock, std::size_t sends_per_minute)
      : db_(db), clock_(clock), sends_(clock, sends_per_minute, std::chrono::seconds(60)) {}

  // Whom the caller may write to: their classes' teachers and learners, the parents and coaches
  // of those learners, their own children or coached learners and those learners' teachers,
  // parents and coaches. Learners do not reach each other.
  nlohmann::json contacts(const Principal& who);
  // The caller's conversations, latest activity first, with their unread counts.
  nlohmann::json conversations(const Principal& who);
  // A conversation with contacts only (403 otherwise). Starting a direct one again with the
  // same person returns the existing one (second element false).
  std::pair<nlohmann::json, bool> create(const Principal& who, const http::Body& body);
  // Messages oldest first: those after `since_id`, or else the latest `limit`. What is returned
  // counts as read. Not a member: 404.
  nlohmann::json messages(const Principal& who, const std::string& conversation_id,
                          std::optional<long long> since_id, int limit);
  nlohmann::json send(const Principal& who, const std::string& conversation_id,
                      const http::Body& body);

 private:
  db::Database& db_;
  const Clock& clock_;
  RateLimiter sends_;
};

}  // namespace quillara::service
