#pragma once
// Teachers' classes: creating and deleting them, their learners, and the figures a teacher
// reads about them. Only teachers and school administrators reach these calls.
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "records/classes.hpp"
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

class ClassService {
 public:
  ClassService(db::Database& db, const Clock& clock) : db_(db), clock_(clock) {}

  // A teacher's own classes, a school administrator's every class of the school; of the one
  // school `school` names (403 when the caller does not teach there), else of all of them.
  std::vector<records::ClassRow> list(const Principal& who,
                                      const std::optional<std::string>& school = std::nullopt);
  records::ClassRow create(const Principal& who, const records::ClassCreate& request);
  records::ClassRow detail(const Principal& who, const std::string& id);
  void remove(const Principal& who, const std::string& id);

  records::ClassStats stats(const Principal& who, const std::string& id);
  // One row per learner of the class, by name.
  std::vector<records::LearnerProgress> progress(const Principal& who, const std::string& id);
  std::vector<WeakTopic> weak_topics(const Principal& who, const std::string& class_id,
                                     std::size_t limit);

  // Learners of the class's school only; one already in the class stays in it once.
  records::ClassRow add_members(const Principal& who, const std::string& id,
                                const records::MembersAdd& request);
  void remove_member(const Principal& who, const std::string& id, const std::string& learner_id);
  // The learners of the schools the caller teaches in, or of the one `school` names.
  std::vector<records::PersonRef> school_learners(
      const Principal& who, const std::optional<std::string>& school = std::nullopt);

 private:
  db::Database& db_;
  const Clock& clock_;
};

}  // namespace quillara::service
