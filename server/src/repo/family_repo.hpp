#pragma once
// Links between learners and the parents and coaches who follow them, link requests, and what
// a learner's weekly report counts.
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/family.hpp"

namespace quillara::repo {

class FamilyRepo {
 public:
  explicit FamilyRepo(db::Connection& conn) : conn_(conn) {}

  // The learners `guardian_id` follows as a `kind` ("parent" or "coach"), by name.
  std::vector<records::FollowedLearner> followed(const std::string& guardian_id,
                                                 const std::string& kind);
  bool is_linked(const std::string& guardian_id, const std::string& learner_id,
                 const std::string& kind);
  // Adds a parent link; an existing one stays.
  void link_parent(const std::string& guardian_id, const std::string& learner_id);
  // Whether `viewer_id` follows `learner_id` or teaches them in a class.
  bool may_follow(const std::string& viewer_id, const std::string& learner_id);
  bool is_learner(const std::string& user_id);

  // An existing request stays as it was.
  void add_request(const std::string& guardian_id, const std::string& learner_id,
                   const std::string& now);
  // Those waiting for `learner_id`, oldest first.
  std::vector<records::LinkRequest> requests(const std::string& learner_id);
  // False when there was no such request.
  bool remove_request(const std::string& guardian_id, const std::string& learner_id);

  // The learner's answers in [from, to], in time order.
  std::vector<records::AnswerRow> answers(const std::string& learner_id, const std::string& from,
                                          const std::string& to);
  // The distinct days (newest first, at most 400) up to `to` with an answer.
  std::vector<std::string> practice_days(const std::string& learner_id, const std::string& to);
  // Retention items due for review at `now`.
  int open_reviews(const std::string& learner_id, const std::string& now);
  // The learner's homework since `from`: assignments handed in, attempts waiting for a grade and
  // assignments graded. An assignment handed in twice counts once.
  records::Homework homework_since(const std::string& learner_id, const std::string& from);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
