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

constexpr std::size_t kTitleMax = 200;
constexpr std::size_t kDescriptionMax = 4000;
constexpr std::size_t kTeacherNoteMax = 4000;
constexpr std::size_t kPagesMax = 500;
constexpr std::size_t kLearnersMax = 500;

// The teacher side of an assignment: 404 outside the caller's schools, 403 for another
// teacher's work unless the caller administers the school.
void check_manages(db::Connection& conn, const Principal& who, const repo::AssignmentRow& a) {
  require_teaching(who);
  if (!teaches_in(who.memberships, a.tenant_id)) {
    throw http::not_found("No such assignment.");
  }
  if (a.teacher_id == who.user_id ||
      has_role_in(who.memberships, a.tenant_id, {Role::kSchoolAdmin})) {
    return;
  }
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
  auto a = is_identifier(id) ? repo::AssignmentRepo(conn).by_id(id) : std::nullopt;
  if (!a) {
    throw http::not_found("No such assignment.");
  }
  check_manages(conn, who, *a);
  return std::move(*a);
}

std::vector<std::string> id_list(const http::Body& body, const char* field, std::size_t max) {
  std::vector<std::string> out;
  const auto& j = body.json();
  if (!j.contains(field) || j[field].is_null()) {
    return out;
  }
  if (!j[field].is_array() || j[field].size() > max) {
    throw http::bad_request(std::string("Field '") + field + "' must be a list of at most " +
                            std::to_string(max) + " ids.");
  }
  for (const auto& v : j[field]) {
    if (!v.is_string() || !is_identifier(v.get<std::string>())) {
      throw http::bad_request(std::string("Field '") + field + "' holds an invalid id.");
    }
    out.push_back(v.get<std::string>());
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
  row.id = earlier ? earlier->id : ids::make(ids::kSubmission);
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

json AssignmentService::create(const Principal& who, const http::Body& body) {
  require_teaching(who);
  const auto title = body.trimmed_text("title", kTitleMax);
  if (!title || title->empty()) {
    throw http::ApiError(400, "title_required", "Field 'title' is required.");
  }
  auto description = body.trimmed_text("description", kDescriptionMax);
  if (description && description->empty()) {
    description.reset();
  }
  const auto due = parse_iso(body.required_string("due_at", 40));
  if (!due) {
    throw http::ApiError(400, "bad_due_at", "Field 'due_at' must be an ISO-8601 time.");
  }
  const std::string book_id = body.required_string("book_id", 80);
  const auto page_ids = id_list(body, "page_ids", kPagesMax);
  const auto learner_ids = id_list(body, "learner_ids", kLearnersMax);
  const auto class_id = body.optional_string("class_id", 80);
  const bool has_class = class_id && !class_id->empty();
  if (!has_class && learner_ids.empty()) {
    throw http::ApiError(400, "target_required", "Give the work to a class or to learners.");
  }

  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::ClassRepo classes(*conn);
  std::optional<repo::ClassRow> cls;
  if (has_class) {
    cls = open_class(*conn, who, *class_id);
  }
  const std::string school =
      cls ? cls->tenant_id : teaching_school(who, body.optional_string("tenant_id", 80));
  for (const auto& learner : learner_ids) {
    if (!classes.is_school_learner(school, learner)) {
      throw http::ApiError(400, "not_a_learner", "Only learners of the school can get the work.");
    }
  }

  repo::BookRepo books(*conn);
  const auto book = is_identifier(book_id) ? books.by_id(book_id) : std::nullopt;
  if (!book || book->status != "published" ||
      !books.access_facts(*book, who.user_id).enrolling_schools.contains(school)) {
    throw http::ApiError(400, "book_unavailable", "The school's learners cannot read this book.");
  }
  for (const auto& page : page_ids) {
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
  row.page_ids = page_ids;
  row.teacher_id = who.user_id;
  row.title = *title;
  row.description = description;
  row.due_at = to_iso(*due);
  row.created_at = to_iso(clock_.now());
  repo::AssignmentRepo assignments(*conn);
  assignments.insert(row);
  assignments.add_learners(row.id, learner_ids);
  tx.commit();
  json out = assignment_json(row);
  out["learner_ids"] = learner_ids;
  return out;
}

void AssignmentService::remove(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::AssignmentRepo(*conn).remove(managed_assignment(*conn, who, id).id);
  tx.commit();
}

json AssignmentService::submissions(const Principal& who, const std::string& assignment_id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  const auto a = managed_assignment(*conn, who, assignment_id);
  json out = json::array();
  for (const auto& [s, name] : repo::AssignmentRepo(*conn).submissions_of(a.id)) {
    auto item = repo::submission_json(s);
    item["learner_id"] = s.learner_id;
    item["learner_name"] = name;
    item["graded_at"] = s.graded_at ? json(*s.graded_at) : json(nullptr);
    out.push_back(std::move(item));
  }
  return out;
}

json AssignmentService::grade(const Principal& who, const std::string& submission_id,
                              const http::Body& body) {
  require_teaching(who);
  std::optional<double> score;
  if (body.has("score")) {
    const auto& v = body.json()["score"];
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 100) {
      throw http::ApiError(400, "bad_score", "Field 'score' must be a number from 0 to 100.");
    }
    score = v.get<double>();
  }
  auto note = body.trimmed_text("teacher_note", kTeacherNoteMax);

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
  if (score) {
    s->score = score;
  }
  s->teacher_note = note && !note->empty() ? note : std::nullopt;
  s->status = "graded";
  s->graded_at = to_iso(clock_.now());
  assignments.save_submission(*s);
  tx.commit();
  auto out = repo::submission_json(*s);
  out["learner_id"] = s->learner_id;
  out["graded_at"] = *s->graded_at;
  return out;
}

}  // namespace quillara::service
