#pragma once
// Who may use a publisher's books: schools' seat licences (read here, and enforced when a
// school enrols its learners) and direct licences the publisher's owner gives to learners.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "http/body.hpp"

namespace quillara::service {

inline constexpr std::size_t kMaxGrantAddresses = 500;

class LicenseService {
 public:
  LicenseService(db::Database& db, const Clock& clock) : db_(db), clock_(clock) {}

  // Owners and editors of the publisher read its licences and grants.
  nlohmann::json seat_licenses(const Principal& who, const std::optional<std::string>& tenant_id);
  nlohmann::json grants(const Principal& who, const std::optional<std::string>& tenant_id);
  // Body {book_id, emails}: a book of the owner's workspace to each address. An unknown
  // address gets a new learner account with a temporary password, returned once.
  nlohmann::json grant(const Principal& who, const std::optional<std::string>& tenant_id,
                       const http::Body& body);
  // Body {book_id, learner_id}: the book disappears from the learner's library; their answers,
  // notes and reviews stay, and come back if the book is given again.
  void revoke(const Principal& who, const std::optional<std::string>& tenant_id,
              const http::Body& body);
  // Body {book_id, learner_ids}: a school administrator enrols learners of the school in a
  // book, within the free seats of a licence valid now; all or none.
  nlohmann::json enroll(const Principal& who, const std::optional<std::string>& tenant_id,
                        const http::Body& body);

 private:
  db::Database& db_;
  const Clock& clock_;
};

}  // namespace quillara::service
