#pragma once
// What only a development server offers: the mail it would have sent, and planting a
// component's content for tests.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "repo/outbox_repo.hpp"

namespace quillara::service {

class DevService {
 public:
  explicit DevService(db::Database& db) : db_(db) {}

  // The newest mail first, optionally only mail to one address.
  std::vector<repo::OutboxMail> outbox(const std::optional<std::string>& to);
  void clear_outbox();
  // Replaces a component's content (404 for an unknown component).
  void replace_payload(const std::string& component_id, const nlohmann::json& payload);

 private:
  db::Database& db_;
};

}  // namespace quillara::service
