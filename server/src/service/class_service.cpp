/*
 * Decides who may work with classes and serves the class calls on top of ClassRepo.
 * require_teaching, teaching_school and open_class are the gates every ClassService method passes:
 * the first checks the caller teaches somewhere, the second settles on one school, the third loads
 * a class and turns class_access into the row, a 403 or a 404. Figure calls open a read
 * transaction so tallies, members and per-learner counts come from one snapshot; changing calls
 * run in a write transaction and commit only after every step succeeded.
 */
#include "service/class_service.hpp"

#include <set>

#include "core/class_figures.hpp"
#include "core/ids.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "service/study_service.hpp"

namespace quillara::service {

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
  // With no school named, the set holds each school the caller teaches in once; exactly one is
  // used, none or several give 400.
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
  // kHidden leaves the switch and reaches the final 404, so a class the caller has no part in
  // looks unknown rather than forbidden.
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

std::vector<records::ClassRow> ClassService::list(const Principal& who,
                                                  const std::optional<std::string>& school) {
  // Here teaching_school only serves as the 403 check for the named school; its result is not
  // needed.
  if (school) {
    teaching_school(who, school);
  }
  require_teaching(who);
  auto conn = db_.acquire();
  repo::ClassRepo classes(*conn);
  std::vector<records::ClassRow> out;
  std::set<std::string> seen;
  for (const auto& m : who.memberships) {
    // seen keeps a school reached through several memberships from being listed twice.
    if (!teaches_in(who.memberships, m.tenant_id) || (school && m.tenant_id != *school) ||
        !seen.insert(m.tenant_id).second) {
      continue;
    }
    // A school administrator gets every class of the school (no teacher filter); anyone else only
    // classes they teach.
    const bool admin = has_role_in(who.memberships, m.tenant_id, {Role::kSchoolAdmin});
    const auto teacher = admin ? std::nullopt : std::optional<std::string>(who.user_id);
    auto rows = classes.in_school(m.tenant_id, teacher);
    out.insert(out.end(), std::make_move_iterator(rows.begin()),
               std::make_move_iterator(rows.end()));
  }
  return out;
}

records::ClassRow ClassService::create(const Principal& who, const records::ClassCreate& request) {
  const auto school = teaching_school(who, request.tenant_id);
  // The caller becomes the class's teacher, and the creation time is the clock's current time.
  records::ClassRow row{ids::make(ids::kClass), school, who.user_id, request.name, request.grade,
                        to_iso(clock_.now()),   0};
  auto conn = db_.acquire();
  repo::ClassRepo(*conn).insert(row);
  return row;
}

records::ClassRow ClassService::detail(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  return open_class(*conn, who, id);
}

void ClassService::remove(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  // open_class runs inside the transaction, so the access check and the delete see the same row.
  repo::ClassRepo(*conn).remove(open_class(*conn, who, id).id);
  tx.commit();
}

records::ClassStats ClassService::stats(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  const auto c = open_class(*conn, who, id);
  repo::ClassRepo classes(*conn);
  const auto learners = learner_figures(classes.tallies(c.id));
  long long answered = 0;
  long long correct = 0;
  // Questions answered are summed with one questions_answered call per member, all inside the read
  // snapshot.
  for (const auto& member : classes.members(c.id)) {
    const auto q = questions_answered(*conn, member.id);
    answered += q.answered;
    correct += q.correct;
  }
  return {c.id,    c.member_count,          answered,
          correct, class_mastery(learners), classes.pending_submissions(c.id)};
}

std::vector<records::LearnerProgress> ClassService::progress(const Principal& who,
                                                             const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  const auto c = open_class(*conn, who, id);
  repo::ClassRepo classes(*conn);
  const auto figures = learner_figures(classes.tallies(c.id));
  // Reviews are counted as open relative to the current time.
  const auto reviews = classes.open_reviews(c.id, to_iso(clock_.now()));
  std::vector<records::LearnerProgress> out;
  for (auto& learner : classes.members(c.id)) {
    const auto f = figures.find(learner.id);
    const auto r = reviews.find(learner.id);
    const auto questions = questions_answered(*conn, learner.id);
    // A learner with no tallies gets default LearnerFigures, and one with no open reviews a count
    // of 0.
    out.push_back({learner.id, std::move(learner.display_name), questions,
                   f != figures.end() ? f->second : LearnerFigures{},
                   r != reviews.end() ? r->second : 0});
  }
  return out;
}

std::vector<WeakTopic> ClassService::weak_topics(const Principal& who, const std::string& class_id,
                                                 std::size_t limit) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  const auto c = open_class(*conn, who, class_id);
  // Topics answered right less than kWeakTopicBelow on average count as weak; limit is passed
  // through to cap the list.
  return quillara::weak_topics(repo::ClassRepo(*conn).tallies(c.id), kWeakTopicBelow, limit);
}

records::ClassRow ClassService::add_members(const Principal& who, const std::string& id,
                                            const records::MembersAdd& request) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  const auto c = open_class(*conn, who, id);
  repo::ClassRepo classes(*conn);
  // One learner from another school fails the whole request with 400; the transaction is then
  // never committed, so learners handled earlier in the loop are not committed either.
  for (const auto& learner : request.learner_ids) {
    if (!classes.is_school_learner(c.tenant_id, learner)) {
      throw http::ApiError(400, "not_a_learner",
                           "Only learners of the class's school can join it.");
    }
    classes.add_member(c.id, learner);
  }
  // The class is read again after the inserts, so the returned row reflects the new membership.
  auto updated = classes.by_id(c.id);
  tx.commit();
  return *updated;
}

void ClassService::remove_member(const Principal& who, const std::string& id,
                                 const std::string& learner_id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  const auto c = open_class(*conn, who, id);
  // Called for a learner who is not in the class, this gives no error here.
  repo::ClassRepo(*conn).remove_member(c.id, learner_id);
  tx.commit();
}

std::vector<records::PersonRef> ClassService::school_learners(
    const Principal& who, const std::optional<std::string>& school) {
  if (school) {
    teaching_school(who, school);
  }
  require_teaching(who);
  auto conn = db_.acquire();
  repo::ClassRepo classes(*conn);
  std::vector<records::PersonRef> out;
  std::set<std::string> schools;
  for (const auto& m : who.memberships) {
    // Each school is asked once, but a learner belonging to two of the caller's schools appears
    // once for each.
    if (teaches_in(who.memberships, m.tenant_id) && (!school || m.tenant_id == *school) &&
        schools.insert(m.tenant_id).second) {
      auto learners = classes.school_learners(m.tenant_id);
      out.insert(out.end(), learners.begin(), learners.end());
    }
  }
  return out;
}

}  // namespace quillara::service
