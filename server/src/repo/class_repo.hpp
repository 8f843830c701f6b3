#pragma once
// Classes of a school, their learners, and the tallies their figures are computed from.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/class_figures.hpp"
#include "db/database.hpp"
#include "records/classes.hpp"

namespace quillara::repo {

using records::ClassRow;
using records::PersonRef;

class ClassRepo {
 public:
  explicit ClassRepo(db::Connection& conn) : conn_(conn) {}

  // The school's classes, or only those `teacher_id` teaches; by name.
  std::vector<ClassRow> in_school(const std::string& tenant_id,
                                  const std::optional<std::string>& teacher_id);
  std::optional<ClassRow> by_id(const std::string& id);
  void insert(const ClassRow& c);
  void remove(const std::string& id);

  // Adding a member twice keeps one membership.
  void add_member(const std::string& class_id, const std::string& learner_id);
  void remove_member(const std::string& class_id, const std::string& learner_id);
  // By name.
  std::vector<PersonRef> members(const std::string& class_id);

  // The learners of a school, by name.
  std::vector<PersonRef> school_learners(const std::string& tenant_id);
  bool is_school_learner(const std::string& tenant_id, const std::string& user_id);

  // The class's learners' answers, tallied per learner, book and topic.
  std::vector<TopicTally> tallies(const std::string& class_id);
  // Per learner of the class: retention items due for review at `now`.
  std::map<std::string, int> open_reviews(const std::string& class_id, const std::string& now);
  // Hand-ins of the class's assignments that wait for a grade.
  int pending_submissions(const std::string& class_id);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
