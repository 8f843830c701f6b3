/*
 * Teachers set, delete, list and grade assignments, and learners hand them in. Every write runs in
 * one transaction, so permission checks and the changes they guard happen together. submit scores
 * a hand-in from the learner's latest answers to the questions the assignment covers. grade marks
 * a hand-in as graded, and the next submit then starts a new attempt instead of overwriting it.
 * managed_assignment and check_manages apply the teacher-side access rules that remove,
 * submissions and grade share.
 */
#include "service/assignment_service.hpp"

#include <set>

#include "core/content.hpp"
#include "core/ids.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/book_repo.hpp"
#include "repo/class_repo.hpp"
#include "repo/study_repo.hpp"
#include "service/class_service.hpp"

namespace quillara::service {

using nlohmann::json;

namespace {

// The question components on the assignment's pages, or in the whole book without pages.
std::vector<std::string> questions_of(db::Connection& conn, const repo::AssignmentRow& a) {
  // An empty page list means the whole book: every page passes the filter below.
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

// The teacher side of an assignment: 404 outside the caller's schools, 403 for another
// teacher's work unless the caller administers the school.
void check_manages(db::Connection& conn, const Principal& who, const repo::AssignmentRow& a) {
  require_teaching(who);
  // Callers who teach outside the assignment's school get 404 rather than 403, so the assignment's
  // existence is not confirmed to them.
  if (!teaches_in(who.memberships, a.tenant_id)) {
    throw http::not_found("No such assignment.");
  }
  if (a.teacher_id == who.user_id ||
      has_role_in(who.memberships, a.tenant_id, {Role::kSchoolAdmin})) {
    return;
  }
  // The teacher of the assignment's class may manage it even when another teacher set it.
  if (a.class_id) {
    const auto c = repo::ClassRepo(conn).by_id(*a.class_id);
    if (c && c->teacher_id == who.user_id) {
      return;
    }
  }
  throw http::forbidden("This assignment belongs to another teacher.");
}

repo::AssignmentRow managed_assignment(db::Connection& conn, const Principal& who,
                                       const std::string& id) {
  require_teaching(who);
  // Ids that are not well-formed skip the lookup and get the same 404 as unknown ones.
  auto a = is_identifier(id) ? repo::AssignmentRepo(conn).by_id(id) : std::nullopt;
  if (!a) {
    throw http::not_found("No such assignment.");
  }
  check_manages(conn, who, *a);
  return std::move(*a);
}

}  // namespace

std::vector<records::AssignmentRow> AssignmentService::assigned(const Principal& who) {
  auto conn = db_.acquire();
  return repo::AssignmentRepo(*conn).for_classes_of(who.user_id);
}

std::vector<records::SubmissionRow> AssignmentService::mine(const Principal& who) {
  auto conn = db_.acquire();
  return repo::AssignmentRepo(*conn).submissions_of_learner(who.user_id);
}

std::pair<records::SubmissionRow, bool> AssignmentService::submit(
    const Principal& who, const std::string& assignment_id) {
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
  // Only a repeated hand-in is closed by the deadline: a first hand-in after the due date is
  // accepted, and a due date that does not parse sets no deadline.
  if (earlier && due && now > *due) {
    throw http::ApiError(409, "closed",
                         "The deadline has passed; the assignment was already handed in.");
  }

  const auto questions = questions_of(*conn, *a);
  const auto latest = repo::StudyRepo(*conn).latest_answers(who.user_id, a->book_id);
  int right = 0;
  int wrong = 0;
  for (const auto& q : questions) {
    // Questions the learner never answered count as neither right nor wrong; with 5 questions, 3
    // right and 1 wrong, right is 3, wrong is 1, and 5 goes to assignment_score as the total.
    if (const auto it = latest.find(q); it != latest.end()) {
      ++(it->second ? right : wrong);
    }
  }
  // A hand-in with no answer to any of the assignment's questions is refused rather than stored
  // with a zero score.
  if (right + wrong == 0) {
    throw http::ApiError(409, "nothing_answered",
                         "Answer at least one question of the assignment first.");
  }

  // A graded attempt is kept as the teacher left it: handing in again after a grade starts a
  // new attempt; before the grade it updates the waiting one.
  const bool keeps_earlier = earlier && earlier->status == "graded";
  repo::SubmissionRow row;
  // No earlier hand-in gives a new id and attempt 1. An ungraded attempt 2 keeps its id and stays
  // attempt 2. A graded attempt 2 is left alone, and a new row with attempt 3 is written.
  row.id = earlier && !keeps_earlier ? earlier->id : ids::make(ids::kSubmission);
  row.attempt = !earlier ? 1 : earlier->attempt + (keeps_earlier ? 1 : 0);
  row.assignment_id = a->id;
  row.learner_id = who.user_id;
  row.right_count = right;
  row.wrong_count = wrong;
  row.score = assignment_score(right, static_cast<int>(questions.size()));
  row.submitted_at = to_iso(now);
  assignments.save_submission(row);
  assignments.add_previous_grade(row);
  tx.commit();
  // The flag is true only when no earlier hand-in existed.
  return {row, !earlier};
}

records::CreatedAssignment AssignmentService::create(const Principal& who,
                                                     const records::AssignmentCreate& request) {
  require_teaching(who);
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::ClassRepo classes(*conn);
  std::optional<repo::ClassRow> cls;
  if (request.class_id) {
    // With a class named, the class decides the school; otherwise the caller's teaching school is
    // used, chosen with the requested tenant.
    cls = open_class(*conn, who, *request.class_id);
  }
  const std::string school = cls ? cls->tenant_id : teaching_school(who, request.tenant_id);
  // Each chosen learner must belong to that school; an empty list passes this check.
  for (const auto& learner : request.learner_ids) {
    if (!classes.is_school_learner(school, learner)) {
      throw http::ApiError(400, "not_a_learner", "Only learners of the school can get the work.");
    }
  }

  repo::BookRepo books(*conn);
  const auto& book_id = request.book_id;
  const auto book = is_identifier(book_id) ? books.by_id(book_id) : std::nullopt;
  // The book must exist, be published, and be open to the school's learners through an enrolment
  // of that school.
  if (!book || book->status != "published" ||
      !books.access_facts(*book, who.user_id).enrolling_schools.contains(school)) {
    throw http::ApiError(400, "book_unavailable", "The school's learners cannot read this book.");
  }
  for (const auto& page : request.page_ids) {
    if (!books.has_page(book_id, page)) {
      throw http::ApiError(400, "page_not_in_book", "A page is not part of this book.");
    }
  }

  repo::AssignmentRow row;
  row.id = ids::make(ids::kAssignment);
  row.tenant_id = school;
  if (cls) {
    row.class_id = cls->id;
  }
  row.book_id = book_id;
  row.page_ids = request.page_ids;
  row.teacher_id = who.user_id;
  row.title = request.title;
  row.description = request.description;
  row.due_at = to_iso(request.due_at);
  row.created_at = to_iso(clock_.now());
  repo::AssignmentRepo assignments(*conn);
  assignments.insert(row);
  assignments.add_learners(row.id, request.learner_ids);
  tx.commit();
  return {row, request.learner_ids};
}

void AssignmentService::remove(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  // The access check and the delete share the transaction, so the row checked is the row removed.
  repo::AssignmentRepo(*conn).remove(managed_assignment(*conn, who, id).id);
  tx.commit();
}

std::vector<records::TeacherSubmission> AssignmentService::submissions(
    const Principal& who, const std::string& assignment_id) {
  auto conn = db_.acquire();
  // A read transaction keeps the access check and the listing consistent with each other.
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  const auto a = managed_assignment(*conn, who, assignment_id);
  return repo::AssignmentRepo(*conn).submissions_of(a.id);
}

records::TeacherSubmission AssignmentService::grade(const Principal& who,
                                                    const std::string& submission_id,
                                                    const records::GradeRequest& request) {
  require_teaching(who);
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::AssignmentRepo assignments(*conn);
  auto s =
      is_identifier(submission_id) ? assignments.submission_by_id(submission_id) : std::nullopt;
  if (!s) {
    throw http::not_found("No such submission.");
  }
  const auto a = assignments.by_id(s->assignment_id);
  check_manages(*conn, who, *a);
  // Without a score in the request, the score computed at hand-in stays.
  if (request.score) {
    s->score = request.score;
  }
  s->teacher_note = request.teacher_note;
  // Marking the row graded makes the learner's next submit start a new attempt instead of updating
  // this one.
  s->status = "graded";
  s->graded_at = to_iso(clock_.now());
  assignments.save_submission(*s);
  assignments.add_previous_grade(*s);
  tx.commit();
  return {*s, std::nullopt};
}

}  // namespace quillara::service
