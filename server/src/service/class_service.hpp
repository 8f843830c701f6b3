#pragma once
// Teachers' classes: creating and deleting them, their learners, and the figures a teacher
// reads about them. Only teachers and school administrators reach these calls.
#include <nlohmann/json.hpp>
#include <string>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "http/body.hpp"
#include "repo/class_repo.hpp"

namespace quillara::service {

// Weak topics are those the class answers less than this share right on average.
inline constexpr double kWeakTopicBelow = 0.7;
inline constexpr std::size_t kWeakTopicsMax = 50;

// 403 unless the caller teaches in some school.
void require_teaching(const Principal& who);
// The school a teacher works in, named by `tenant_id` or, left out, their only one (400 when
// they teach in several and named none).
std::string teaching_school(const Principal& who, const std::optional<std::string>& tenant_id);
// The class the caller may open: 404 for an unknown class or one of another school, 403 for
// another teacher's class.
repo::ClassRow open_class(db::Connection& conn, const Principal& who, const std::string& id);

nlohmann::json class_json(const repo::ClassRow& c);

class ClassService {
 public:
  ClassService(db::Database& db, const Clock& clock) : db_(db), clock_(clock) {}

  // A teacher's own classes, a school administrator's every class of the school.
  nlohmann::json list(const Principal& who);
  nlohmann::json create(const Principal& who, const http::Body& body);
  nlohmann::json detail(const Principal& who, const std::string& id);
  void remove(const Principal& who, const std::string& id);

  nlohmann::json stats(const Principal& who, const std::string& id);
  // One row per learner of the class, by name.
  nlohmann::json progress(const Principal& who, const std::string& id);
  nlohmann::json weak_topics(const Principal& who, const std::string& class_id, std::size_t limit);

  // Learners of the class's school only; one already in the class stays in it once.
  nlohmann::json add_members(const Principal& who, const std::string& id, const http::Body& body);
  void remove_member(const Principal& who, const std::string& id, const std::string& learner_id);
  // The learners of the schools the caller teaches in.
  nlohmann::json school_learners(const Principal& who);

 private:
  db::Database& db_;
  const Clock& clock_;
};

}  // namespace quillara::service
