#pragma once
// Outgoing mail, kept in the database instead of being delivered.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace quillara::repo {

// A mail as the development outbox lists it.
struct OutboxMail {
  std::int64_t id = 0;
  std::string to;
  std::string subject;
  std::string text;
  std::string link;
  std::string created_at;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(OutboxMail, id, to, subject, text, link, created_at)

class OutboxRepo {
 public:
  explicit OutboxRepo(db::Connection& conn) : conn_(conn) {}
  void add(const std::string& to, const std::string& subject, const std::string& body,
           const std::string& link, const std::string& now);
  // Newest first, optionally only mail to one address.
  std::vector<OutboxMail> list(const std::optional<std::string>& to, int limit);
  void clear();

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
