/*
 * Development-only operations on the database: listing the newest outbox mail, optionally for one
 * recipient, emptying the outbox, and overwriting one component's stored payload, each on its own
 * pooled connection.
 */
#include "service/dev_service.hpp"

#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/book_repo.hpp"

namespace quillara::service {

namespace {
constexpr int kOutboxShown = 100;
}  // namespace

std::vector<repo::OutboxMail> DevService::outbox(const std::optional<std::string>& to) {
  auto conn = db_.acquire();
  // The filter address is normalised before the query, and at most kOutboxShown (100) mails come
  // back.
  return repo::OutboxRepo(*conn).list(to ? std::optional(normalise_email(*to)) : std::nullopt,
                                      kOutboxShown);
}

void DevService::clear_outbox() {
  auto conn = db_.acquire();
  repo::OutboxRepo(*conn).clear();
}

void DevService::replace_payload(const std::string& component_id, const nlohmann::json& payload) {
  auto conn = db_.acquire();
  if (!repo::BookRepo(*conn).replace_payload(component_id, payload)) {
    throw http::not_found("No such component.");
  }
}

}  // namespace quillara::service
