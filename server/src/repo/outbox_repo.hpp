#pragma once
// Outgoing mail, kept in the database instead of being delivered.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db/database.hpp"

namespace quillara::repo {

class OutboxRepo {
 public:
  explicit OutboxRepo(db::Connection& conn) : conn_(conn) {}
  void add(const std::string& to, const std::string& subject, const std::string& body,
           const std::string& link, const std::string& now);
  // Newest first, optionally only mail to one address.
  nlohmann::json list(const std::optional<std::string>& to, int limit);
  void clear();

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
