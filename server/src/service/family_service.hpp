#pragma once
// Parents and coaches following learners: links, link requests and the weekly report.
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "records/family.hpp"

namespace quillara::service {

class FamilyService {
 public:
  FamilyService(db::Database& db, const Clock& clock) : db_(db), clock_(clock) {}

  // The learners the caller follows as a parent (`children`) or a coach (`learners`), by name.
  std::vector<records::FollowedLearner> children(const Principal& who);
  std::vector<records::FollowedLearner> learners(const Principal& who);

  // Only parents link children (403). Settled before the request is read, so the shape of a
  // body tells nobody else anything.
  void check_may_link(const Principal& who) const;
  // A parent asks to follow the learner account with this address. The link exists only once
  // the learner accepts. Whatever the address is, the answer is the same pending one, unless
  // the parent already follows that child.
  records::ChildLink request_child(const Principal& who, const records::ChildLinkRequest& request);
  // The parents waiting for the caller (a learner) to accept them.
  std::vector<records::LinkRequest> link_requests(const Principal& who);
  void accept_request(const Principal& who, const std::string& guardian_id);
  void decline_request(const Principal& who, const std::string& guardian_id);

  // The last seven days of a learner, for their parent, coach or teacher only; anybody else
  // learns nothing, not even that the learner exists (404).
  records::WeeklyReport weekly_report(const Principal& who, const std::string& learner_id);

 private:
  db::Database& db_;
  const Clock& clock_;
};

}  // namespace quillara::service
