#pragma once
// Parents and coaches following learners: links, link requests and the weekly report.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "http/body.hpp"

namespace quillara::service {

class FamilyService {
 public:
  FamilyService(db::Database& db, const Clock& clock) : db_(db), clock_(clock) {}

  // The learners the caller follows as a parent (`children`) or a coach (`learners`), by name.
  nlohmann::json children(const Principal& who);
  nlohmann::json learners(const Principal& who);

  // A parent asks to follow the learner account with this address. The link exists only once
  // the learner accepts; an address that is not a learner's is 404. The result says whether
  // the link is "pending" or already "linked" (the second element: whether it was new).
  std::pair<nlohmann::json, bool> request_child(const Principal& who, const http::Body& body);
  // The parents waiting for the caller (a learner) to accept them.
  nlohmann::json link_requests(const Principal& who);
  void accept_request(const Principal& who, const std::string& guardian_id);
  void decline_request(const Principal& who, const std::string& guardian_id);

  // The last seven days of a learner, for their parent, coach or teacher only; anybody else
  // learns nothing, not even that the learner exists (404).
  nlohmann::json weekly_report(const Principal& who, const std::string& learner_id);

 private:
  nlohmann::json followed(const Principal& who, const char* kind);

  db::Database& db_;
  const Clock& clock_;
};

}  // namespace quillara::service
