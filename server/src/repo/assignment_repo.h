#pragma once
// Assignments given to classes.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"

namespace quillara::repo {

struct AssignmentRow {
  std::string id;
  std::string tenant_id;
  std::optional<std::string> class_id;
  std::string book_id;
  std::vector<std::string> page_ids;  // empty: the whole book
  std::string teacher_id;
  std::string title;
  std::optional<std::string> description;
  std::string due_at;
  std::string created_at;
};

class AssignmentRepo {
 public:
  explicit AssignmentRepo(db::Connection& conn) : conn_(conn) {}

  // The assignments of the classes the user belongs to as a learner or teaches, earliest
  // deadline first.
  std::vector<AssignmentRow> for_classes_of(const std::string& user_id);
  void insert(const AssignmentRow& a);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
