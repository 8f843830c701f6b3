#include "service/class_service.hpp"

#include <set>

#include "core/class_figures.hpp"
#include "core/ids.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"

namespace quillara::service {

using nlohmann::json;

namespace {

constexpr std::size_t kClassNameMax = 120;
constexpr std::size_t kGradeMax = 20;
constexpr std::size_t kMembersPerCall = 500;

json optional_number(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }

}  // namespace

void require_teaching(const Principal& who) {
  if (!teaches_anywhere(who.memberships)) {
    throw http::forbidden("Only teachers and school administrators work with classes.");
  }
}

std::string teaching_school(const Principal& who, const std::optional<std::string>& tenant_id) {
  require_teaching(who);
  if (tenant_id) {
    if (!teaches_in(who.memberships, *tenant_id)) {
      throw http::forbidden("You do not teach in this school.");
    }
    return *tenant_id;
  }
  std::set<std::string> schools;
  for (const auto& m : who.memberships) {
    if (teaches_in(who.memberships, m.tenant_id)) {
      schools.insert(m.tenant_id);
    }
  }
  if (schools.size() != 1) {
    throw http::ApiError(400, "tenant_required", "Name the school with 'tenant_id'.");
  }
  return *schools.begin();
}

repo::ClassRow open_class(db::Connection& conn, const Principal& who, const std::string& id) {
  require_teaching(who);
  auto row = is_identifier(id) ? repo::ClassRepo(conn).by_id(id) : std::nullopt;
  if (!row) {
    throw http::not_found("No such class.");
  }
  switch (class_access(who.memberships, who.user_id, row->tenant_id, row->teacher_id)) {
    case ClassAccess::kAllowed:
      return std::move(*row);
    case ClassAccess::kRefused:
      throw http::forbidden("This class belongs to another teacher.");
    case ClassAccess::kHidden:
      break;
  }
  throw http::not_found("No such class.");
}

json class_json(const repo::ClassRow& c) {
  return {{"id", c.id},
          {"tenant_id", c.tenant_id},
          {"teacher_id", c.teacher_id},
          {"name", c.name},
          {"grade", c.grade ? json(*c.grade) : json(nullptr)},
          {"member_count", c.member_count},
          {"created_at", c.created_at}};
}

json ClassService::list(const Principal& who) {
  require_teaching(who);
  auto conn = db_.acquire();
  repo::ClassRepo classes(*conn);
  json out = json::array();
  std::set<std::string> seen;
  for (const auto& m : who.memberships) {
    if (!teaches_in(who.memberships, m.tenant_id) || !seen.insert(m.tenant_id).second) {
      continue;
    }
    const bool admin = has_role_in(who.memberships, m.tenant_id, {Role::kSchoolAdmin});
    const auto teacher = admin ? std::nullopt : std::optional<std::string>(who.user_id);
    for (const auto& c : classes.in_school(m.tenant_id, teacher)) {
      out.push_back(class_json(c));
    }
  }
  return out;
}

json ClassService::create(const Principal& who, const http::Body& body) {
  const auto name = body.trimmed_text("name", kClassNameMax);
  if (!name || name->empty()) {
    throw http::ApiError(400, "name_required", "Field 'name' is required.");
  }
  auto grade = body.trimmed_text("grade", kGradeMax);
  if (grade && grade->empty()) {
    grade.reset();
  }
  const auto school = teaching_school(who, body.optional_string("tenant_id", 80));

  repo::ClassRow row{ids::make(ids::kClass), school, who.user_id, *name, grade,
                     to_iso(clock_.now()),   0};
  auto conn = db_.acquire();
  repo::ClassRepo(*conn).insert(row);
  return class_json(row);
}

json ClassService::detail(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  return class_json(open_class(*conn, who, id));
}

void ClassService::remove(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::ClassRepo(*conn).remove(open_class(*conn, who, id).id);
  tx.commit();
}

json ClassService::stats(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  const auto c = open_class(*conn, who, id);
  repo::ClassRepo classes(*conn);
  const auto learners = learner_figures(classes.tallies(c.id));
  long long answered = 0;
  long long correct = 0;
  for (const auto& [learner, f] : learners) {
    answered += f.answered;
    correct += f.correct;
  }
  return {{"class_id", c.id},
          {"learner_count", c.member_count},
          {"answered", answered},
          {"correct", correct},
          {"avg_mastery", optional_number(class_mastery(learners))},
          {"pending_submissions", classes.pending_submissions(c.id)}};
}

json ClassService::progress(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  const auto c = open_class(*conn, who, id);
  repo::ClassRepo classes(*conn);
  const auto figures = learner_figures(classes.tallies(c.id));
  const auto reviews = classes.open_reviews(c.id, to_iso(clock_.now()));
  json out = json::array();
  for (const auto& learner : classes.members(c.id)) {
    const auto f = figures.find(learner.id);
    const auto r = reviews.find(learner.id);
    const LearnerFigures none;
    const auto& mine = f != figures.end() ? f->second : none;
    out.push_back({{"learner_id", learner.id},
                   {"display_name", learner.display_name},
                   {"answered", mine.answered},
                   {"correct", mine.correct},
                   {"avg_mastery", optional_number(mine.avg_mastery)},
                   {"open_reviews", r != reviews.end() ? r->second : 0},
                   {"last_at", mine.last_at ? json(*mine.last_at) : json(nullptr)}});
  }
  return out;
}

json ClassService::weak_topics(const Principal& who, const std::string& class_id,
                               std::size_t limit) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  const auto c = open_class(*conn, who, class_id);
  json out = json::array();
  for (const auto& t :
       quillara::weak_topics(repo::ClassRepo(*conn).tallies(c.id), kWeakTopicBelow, limit)) {
    out.push_back(
        {{"topic", t.topic}, {"avg_score", t.avg_score}, {"learner_count", t.learner_count}});
  }
  return out;
}

json ClassService::add_members(const Principal& who, const std::string& id,
                               const http::Body& body) {
  const auto* ids = body.json().contains("learner_ids") ? &body.json()["learner_ids"] : nullptr;
  if (ids == nullptr || !ids->is_array()) {
    throw http::bad_request("Field 'learner_ids' must be a list of learner ids.");
  }
  if (ids->size() > kMembersPerCall) {
    throw http::bad_request("Add at most " + std::to_string(kMembersPerCall) +
                            " learners at a time.");
  }
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  const auto c = open_class(*conn, who, id);
  repo::ClassRepo classes(*conn);
  for (const auto& learner : *ids) {
    if (!learner.is_string() ||
        !classes.is_school_learner(c.tenant_id, learner.get<std::string>())) {
      throw http::ApiError(400, "not_a_learner",
                           "Only learners of the class's school can join it.");
    }
    classes.add_member(c.id, learner.get<std::string>());
  }
  auto updated = classes.by_id(c.id);
  tx.commit();
  return class_json(*updated);
}

void ClassService::remove_member(const Principal& who, const std::string& id,
                                 const std::string& learner_id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  const auto c = open_class(*conn, who, id);
  repo::ClassRepo(*conn).remove_member(c.id, learner_id);
  tx.commit();
}

json ClassService::school_learners(const Principal& who) {
  require_teaching(who);
  auto conn = db_.acquire();
  repo::ClassRepo classes(*conn);
  json out = json::array();
  std::set<std::string> schools;
  for (const auto& m : who.memberships) {
    if (teaches_in(who.memberships, m.tenant_id) && schools.insert(m.tenant_id).second) {
      for (const auto& p : classes.school_learners(m.tenant_id)) {
        out.push_back({{"id", p.id}, {"display_name", p.display_name}});
      }
    }
  }
  return out;
}

}  // namespace quillara::service
