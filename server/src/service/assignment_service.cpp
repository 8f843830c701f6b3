#include "service/assignment_service.hpp"

#include <set>

#include "core/content.hpp"
#include "core/crypto.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/book_repo.hpp"
#include "repo/study_repo.hpp"

namespace quillara::service {

using nlohmann::json;

json assignment_json(const repo::AssignmentRow& a) {
  json out = {
      {"id", a.id},           {"tenant_id", a.tenant_id}, {"class_id", a.class_id.value_or("")},
      {"book_id", a.book_id}, {"page_ids", a.page_ids},   {"teacher_id", a.teacher_id},
      {"title", a.title},     {"due_at", a.due_at},       {"created_at", a.created_at}};
  if (a.description) {
    out["description"] = *a.description;
  }
  return out;
}

namespace {

// The question components on the assignment's pages, or in the whole book without pages.
std::vector<std::string> questions_of(db::Connection& conn, const repo::AssignmentRow& a) {
  const std::set<std::string> pages(a.page_ids.begin(), a.page_ids.end());
  std::vector<std::string> out;
  for (const auto& chapter : repo::BookRepo(conn).chapters_tree(a.book_id)) {
    for (const auto& page : chapter["pages"]) {
      if (!pages.empty() && !pages.contains(page["id"].get<std::string>())) {
        continue;
      }
      for (const auto& c : page["components"]) {
        if (is_question(c["kind"].get<std::string>(), c.value("payload", json::object()))) {
          out.push_back(c["id"].get<std::string>());
        }
      }
    }
  }
  return out;
}

}  // namespace

json AssignmentService::list(const Principal& who) {
  auto conn = db_.acquire();
  json out = json::array();
  for (const auto& a : repo::AssignmentRepo(*conn).for_classes_of(who.user_id)) {
    out.push_back(assignment_json(a));
  }
  return out;
}

json AssignmentService::mine(const Principal& who) {
  auto conn = db_.acquire();
  json out = json::array();
  for (const auto& s : repo::AssignmentRepo(*conn).submissions_of_learner(who.user_id)) {
    out.push_back(repo::submission_json(s));
  }
  return out;
}

std::pair<json, bool> AssignmentService::submit(const Principal& who,
                                                const std::string& assignment_id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::AssignmentRepo assignments(*conn);
  const auto a = is_identifier(assignment_id) ? assignments.by_id(assignment_id) : std::nullopt;
  if (!a) {
    throw http::not_found("No such assignment.");
  }
  if (!assignments.addresses(*a, who.user_id)) {
    throw http::forbidden("Only the learners of its class hand this assignment in.");
  }

  const auto now = clock_.now();
  const auto earlier = assignments.submission(a->id, who.user_id);
  const auto due = parse_iso(a->due_at);
  if (earlier && due && now > *due) {
    throw http::ApiError(409, "closed",
                         "The deadline has passed; the assignment was already handed in.");
  }

  const auto questions = questions_of(*conn, *a);
  const auto latest = repo::StudyRepo(*conn).latest_answers(who.user_id, a->book_id);
  int right = 0;
  int wrong = 0;
  for (const auto& q : questions) {
    if (const auto it = latest.find(q); it != latest.end()) {
      ++(it->second ? right : wrong);
    }
  }
  if (right + wrong == 0) {
    throw http::ApiError(409, "nothing_answered",
                         "Answer at least one question of the assignment first.");
  }

  repo::SubmissionRow row;
  row.id = earlier ? earlier->id : "sb-" + crypto::random_token(12);
  row.assignment_id = a->id;
  row.learner_id = who.user_id;
  row.right_count = right;
  row.wrong_count = wrong;
  row.score = assignment_score(right, static_cast<int>(questions.size()));
  row.submitted_at = to_iso(now);
  assignments.save_submission(row);
  tx.commit();
  return {repo::submission_json(row), !earlier};
}

}  // namespace quillara::service
