/*
 * Serves the parent and coach side of following learners. The lists and link requests go straight
 * to FamilyRepo on one pooled connection. Linking takes two steps: a parent's request_child stores
 * a pending request, and the learner's accept_request turns it into a parent link within one
 * transaction. weekly_report checks may_follow first, then gathers the last seven days from
 * FamilyRepo and the shared figure helpers inside one read transaction.
 */
#include "service/family_service.hpp"

#include "core/access.hpp"
#include "core/text.hpp"
#include "core/weekly_report.hpp"
#include "http/errors.hpp"
#include "repo/family_repo.hpp"
#include "repo/user_repo.hpp"
#include "service/study_service.hpp"

namespace quillara::service {

std::vector<records::FollowedLearner> FamilyService::children(const Principal& who) {
  auto conn = db_.acquire();
  // Both lists use the same repository query; only the relation string differs, "parent" here and
  // "coach" in learners.
  return repo::FamilyRepo(*conn).followed(who.user_id, "parent");
}

std::vector<records::FollowedLearner> FamilyService::learners(const Principal& who) {
  auto conn = db_.acquire();
  return repo::FamilyRepo(*conn).followed(who.user_id, "coach");
}

void FamilyService::check_may_link(const Principal& who) const {
  if (!has_role(who.memberships, Role::kParent)) {
    throw http::forbidden("Only parents link children.");
  }
}

records::ChildLink FamilyService::request_child(const Principal& who,
                                                const records::ChildLinkRequest& request) {
  check_may_link(who);
  // Whatever the address is — a learner, another kind of account, nobody, the parent — the
  // answer is the same "pending" without a name or an id: the form tells nothing about other
  // accounts. Only a link the parent already has is named (they follow that child already).
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  const auto child = repo::UserRepo(*conn).by_email(normalise_email(request.child_email));
  repo::FamilyRepo family(*conn);
  // Returning before the commit writes nothing, so an unknown address, the parent's own address or
  // a non-learner account leaves no request behind.
  if (!child || child->id == who.user_id || !family.is_learner(child->id)) {
    return {};
  }
  if (family.is_linked(who.user_id, child->id, "parent")) {
    return {records::FollowedLearner{child->id, child->display_name}};
  }
  family.add_request(who.user_id, child->id, to_iso(clock_.now()));
  tx.commit();
  return {};
}

std::vector<records::LinkRequest> FamilyService::link_requests(const Principal& who) {
  auto conn = db_.acquire();
  return repo::FamilyRepo(*conn).requests(who.user_id);
}

void FamilyService::accept_request(const Principal& who, const std::string& guardian_id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::FamilyRepo family(*conn);
  // Removing the request is the check. It fails when this guardian asked nothing of this learner,
  // and then no link is made.
  if (!family.remove_request(guardian_id, who.user_id)) {
    throw http::not_found("No such request.");
  }
  family.link_parent(guardian_id, who.user_id);
  tx.commit();
}

void FamilyService::decline_request(const Principal& who, const std::string& guardian_id) {
  auto conn = db_.acquire();
  if (!repo::FamilyRepo(*conn).remove_request(guardian_id, who.user_id)) {
    throw http::not_found("No such request.");
  }
}

records::WeeklyReport FamilyService::weekly_report(const Principal& who,
                                                   const std::string& learner_id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  repo::FamilyRepo family(*conn);
  if (!family.may_follow(who.user_id, learner_id)) {
    throw http::not_found("No such learner.");
  }
  const auto now = clock_.now();
  // The window is the seven times 24 hours before now. The report's date labels are the first ten
  // characters of each ISO stamp, which is its calendar day.
  const std::string from_iso = to_iso(now - std::chrono::days(7));
  const std::string now_iso = to_iso(now);
  std::vector<AnswerFact> answers;
  for (auto& a : family.answers(learner_id, from_iso, now_iso)) {
    // An answer whose stored time does not parse counts as answered now, so it still falls within
    // the week's figures.
    answers.push_back({std::move(a.topic), a.correct, parse_iso(a.at).value_or(now)});
  }
  const std::string today = now_iso.substr(0, 10);
  return {from_iso.substr(0, 10),
          today,
          questions_answered(*conn, learner_id, from_iso, now_iso),
          week_figures(answers),
          family.open_reviews(learner_id, now_iso),
          family.homework_since(learner_id, from_iso),
          streak_days(family.practice_days(learner_id, now_iso), today)};
}

}  // namespace quillara::service
