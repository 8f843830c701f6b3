#pragma once
// Assignments as their classes see them, and learners handing them in.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "repo/assignment_repo.hpp"

namespace quillara::service {

nlohmann::json assignment_json(const repo::AssignmentRow& a);

class AssignmentService {
 public:
  AssignmentService(db::Database& db, const Clock& clock) : db_(db), clock_(clock) {}

  // A learner gets their classes' assignments, a teacher those of the classes they teach;
  // anybody else an empty list.
  nlohmann::json list(const Principal& who);

  // The caller's own submissions, newest first.
  nlohmann::json mine(const Principal& who);

  // Hands the assignment in for a learner of its class, scored from their latest answer to
  // each of its questions; replaces an earlier hand-in, which is refused once the deadline has
  // passed. The result says whether this was the first hand-in.
  std::pair<nlohmann::json, bool> submit(const Principal& who, const std::string& assignment_id);

 private:
  db::Database& db_;
  const Clock& clock_;
};

}  // namespace quillara::service
