/*
 * Grants and checks access to publishers' books. Every public call first resolves the workspace it
 * acts for through workspace_with, which throws 403 before any database work. It then reads or
 * writes on one pooled connection, and writes run in one transaction, so a refusal thrown midway
 * commits nothing. Grants and revocations are keyed by email address, and enrolment picks one
 * school seat licence and counts new enrolments against its free seats.
 */
#include "service/license_service.hpp"

#include <algorithm>

#include "core/crypto.hpp"
#include "core/people_rules.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/book_repo.hpp"
#include "repo/license_repo.hpp"
#include "repo/people_repo.hpp"
#include "repo/study_repo.hpp"
#include "repo/user_repo.hpp"
#include "service/people_service.hpp"

namespace quillara::service {

using http::forbidden;

namespace {

// The workspace named by `tenant_id`, or the caller's first one, where they hold one of `roles`.
std::string workspace_with(const Principal& who, const std::optional<std::string>& tenant_id,
                           std::initializer_list<Role> roles, const char* refusal) {
  // Memberships are scanned in order. Without a named workspace, the first one where the caller
  // holds any of the roles wins; with one named, only that workspace can match.
  for (const auto& m : who.memberships) {
    if ((!tenant_id || m.tenant_id == *tenant_id) &&
        has_role_in(who.memberships, m.tenant_id, roles)) {
      return m.tenant_id;
    }
  }
  throw forbidden(refusal);
}

std::string team_workspace(const Principal& who, const std::optional<std::string>& tenant_id) {
  return workspace_with(who, tenant_id, {Role::kPublisherOwner, Role::kPublisherEditor},
                        "Only the publisher's team sees its licences.");
}

repo::BookRow own_book(db::Connection& conn, const std::string& tenant_id,
                       const std::string& book_id) {
  // An id that is not a well-formed identifier is never looked up, and a book of another workspace
  // gets the same 404 as a missing one.
  auto book = is_identifier(book_id) ? repo::BookRepo(conn).by_id(book_id) : std::nullopt;
  if (!book || book->tenant_id != tenant_id) {
    throw http::not_found("No such book in this workspace.");
  }
  return *book;
}

}  // namespace

std::string LicenseService::owner_workspace(const Principal& who,
                                            const std::optional<std::string>& tenant_id) {
  return workspace_with(who, tenant_id, {Role::kPublisherOwner},
                        "Only the publisher's owner gives and takes back licences.");
}

std::string LicenseService::school_workspace(const Principal& who,
                                             const std::optional<std::string>& tenant_id) {
  return workspace_with(who, tenant_id, {Role::kSchoolAdmin},
                        "Only school administrators enrol the school's learners.");
}

std::vector<records::SeatLicenseRow> LicenseService::seat_licenses(
    const Principal& who, const std::optional<std::string>& tenant_id) {
  const auto tenant = team_workspace(who, tenant_id);
  auto conn = db_.acquire();
  return repo::LicenseRepo(*conn).seat_licenses(tenant);
}

std::vector<records::GrantRow> LicenseService::grants(const Principal& who,
                                                      const std::optional<std::string>& tenant_id) {
  const auto tenant = team_workspace(who, tenant_id);
  auto conn = db_.acquire();
  return repo::LicenseRepo(*conn).grants(tenant);
}

records::GrantResult LicenseService::grant(const Principal& who,
                                           const std::optional<std::string>& tenant_id,
                                           const records::GrantRequest& request) {
  const auto tenant = owner_workspace(who, tenant_id);
  const auto& book_id = request.book_id;
  // Every address is answered alike, whether an account holds it, in which workspace and in
  // which role: the book goes to the address, and its holder (now or later) reads that book
  // and nothing else.
  const std::string now = to_iso(clock_.now());
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  own_book(*conn, tenant, book_id);
  repo::LicenseRepo licenses(*conn);
  records::GrantResult out;
  for (const auto& email : request.emails) {
    (licenses.add_grant(book_id, email, now) ? out.granted : out.already).push_back(email);
  }
  tx.commit();
  return out;
}

void LicenseService::revoke(const Principal& who, const std::optional<std::string>& tenant_id,
                            const records::RevokeRequest& request) {
  const auto tenant = owner_workspace(who, tenant_id);
  const auto& book_id = request.book_id;
  // The grant's key is its address; an account id (as older clients send) names its address.
  const auto& learner = request.learner;
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  own_book(*conn, tenant, book_id);
  // When the normalised value is not a plausible email, it is taken as an account id and replaced
  // by that account's address. An id that names no account leaves an empty address, and a failed
  // revoke_grant becomes the 404.
  auto email = normalise_email(learner);
  if (!is_plausible_email(email)) {
    const auto user = is_identifier(learner) ? repo::UserRepo(*conn).by_id(learner) : std::nullopt;
    email = user ? user->email : std::string();
  }
  if (!repo::LicenseRepo(*conn).revoke_grant(book_id, email)) {
    throw http::not_found("This learner has no direct licence for the book.");
  }
  tx.commit();
}

records::EnrollResult LicenseService::enroll(const Principal& who,
                                             const std::optional<std::string>& tenant_id,
                                             const records::EnrollRequest& request) {
  const auto school = school_workspace(who, tenant_id);
  const auto& book_id = request.book_id;
  const auto& learner_ids = request.learner_ids;
  const std::string now = to_iso(clock_.now());
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  if (!is_identifier(book_id) || !repo::BookRepo(*conn).by_id(book_id)) {
    throw http::not_found("No such book.");
  }
  repo::PeopleRepo people(*conn);
  repo::StudyRepo study(*conn);
  const auto licenses = repo::LicenseRepo(*conn).school_licenses(school, book_id);
  // The licence with the most free seats decides; none valid now means no free seats.
  const repo::SeatLicenseRow* chosen = nullptr;
  int free = 0;
  // The first licence is taken whatever its count, and a later one only when it has strictly more
  // seats left. With licences of 3 and 5 left, the second is chosen and free is 5; with no
  // licences, free stays 0 and chosen stays null.
  for (const auto& l : licenses) {
    const int left =
        seats_left(l.status, l.valid_from, l.valid_until, now, l.seats_used, l.seats_total);
    if (chosen == nullptr || left > free) {
      chosen = &l;
      free = left;
    }
  }
  int enrolled = 0;
  int already = 0;
  for (const auto& id : learner_ids) {
    if (people.role_in(school, id) != "learner") {
      throw forbidden("Only learners of this school can be enrolled.");
    }
    study.enroll(id, book_id, school, now);
    // A zero change count after enroll is taken as already enrolled, so only new enrolments use
    // seats.
    if (conn->changes() > 0) {
      ++enrolled;
    } else {
      ++already;
    }
  }
  // Seats are checked after the loop, and throwing here skips the commit, so the whole batch is
  // refused. With 5 free and 6 new learners, none is enrolled and the message says 5 are left.
  if (enrolled > free) {
    throw http::ApiError(
        409, "no_seats",
        free == 0 ? "The school has no licence with free seats for this book."
                  : "Only " + std::to_string(free) + " seats are left on this book's licence.");
  }
  tx.commit();
  // The reported use is the chosen licence's earlier count plus this batch: 12 used of 20 plus 3
  // new gives 15 of 20. With no licence the total is 0.
  return {enrolled, already, chosen ? chosen->seats_used + enrolled : enrolled,
          chosen ? chosen->seats_total : 0};
}

}  // namespace quillara::service
