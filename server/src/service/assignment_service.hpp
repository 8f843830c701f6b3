#pragma once
// Assignments as their classes see them, and learners handing them in.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "records/assignments.hpp"
#include "repo/assignment_repo.hpp"

namespace quillara::service {

class AssignmentService {
 public:
  AssignmentService(db::Database& db, const Clock& clock) : db_(db), clock_(clock) {}

  // A learner gets the assignments addressed to them, a teacher those they set or whose class
  // they teach, a school administrator every one of the school; anybody else an empty list.
  std::vector<records::AssignmentRow> assigned(const Principal& who);
  // The same list as JSON (the calendar reads it so).
  nlohmann::json list(const Principal& who) { return assigned(who); }

  // A teacher sets work on a book their school's learners may read (and optionally some of its
  // pages) for one of their classes, for chosen learners of the school, or for chosen learners
  // of a class.
  records::CreatedAssignment create(const Principal& who, const records::AssignmentCreate& request);
  // The assignment's teacher, the teacher of its class or a school administrator only.
  void remove(const Principal& who, const std::string& id);
  // The hand-ins with the learners' names, newest first; the same callers as remove().
  std::vector<records::TeacherSubmission> submissions(const Principal& who,
                                                      const std::string& assignment_id);
  // The submission becomes graded, with the request's score (none keeps the score computed
  // from the answers) and note.
  records::TeacherSubmission grade(const Principal& who, const std::string& submission_id,
                                   const records::GradeRequest& request);

  // The caller's own submissions, newest first.
  std::vector<records::SubmissionRow> mine(const Principal& who);

  // Hands the assignment in for a learner of its class, scored from their latest answer to
  // each of its questions; replaces an earlier hand-in, which is refused once the deadline has
  // passed. The result says whether this was the first hand-in.
  std::pair<records::SubmissionRow, bool> submit(const Principal& who,
                                                 const std::string& assignment_id);

 private:
  db::Database& db_;
  const Clock& clock_;
};

}  // namespace quillara::service
