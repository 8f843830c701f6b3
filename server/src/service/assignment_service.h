#pragma once
// Assignments as their classes see them.
#include <nlohmann/json.hpp>

#include "core/principal.h"
#include "db/database.h"
#include "repo/assignment_repo.h"

namespace quillara::service {

nlohmann::json assignment_json(const repo::AssignmentRow& a);

class AssignmentService {
 public:
  explicit AssignmentService(db::Database& db) : db_(db) {}

  // A learner gets their classes' assignments, a teacher those of the classes they teach;
  // anybody else an empty list.
  nlohmann::json list(const Principal& who);

 private:
  db::Database& db_;
};

}  // namespace quillara::service
