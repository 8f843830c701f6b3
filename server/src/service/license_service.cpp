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

using http::bad_request;
using http::forbidden;
using nlohmann::json;

namespace {

// The workspace named by `tenant_id`, or the caller's first one, where they hold one of `roles`.
std::string workspace_with(const Principal& who, const std::optional<std::string>& tenant_id,
                           std::initializer_list<Role> roles, const char* refusal) {
  for (const auto& m : who.memberships) {
    if ((!tenant_id || m.tenant_id == *tenant_id) &&
        has_role_in(who.memberships, m.tenant_id, roles)) {
      return m.tenant_id;
    }
  }
  throw forbidden(refusal);
}

std::string publisher_workspace(const Principal& who, const std::optional<std::string>& tenant_id,
                                bool owner_only) {
  if (owner_only) {
    return workspace_with(who, tenant_id, {Role::kPublisherOwner},
                          "Only the publisher's owner gives and takes back licences.");
  }
  return workspace_with(who, tenant_id, {Role::kPublisherOwner, Role::kPublisherEditor},
                        "Only the publisher's team sees its licences.");
}

repo::BookRow own_book(db::Connection& conn, const std::string& tenant_id,
                       const std::string& book_id) {
  auto book = is_identifier(book_id) ? repo::BookRepo(conn).by_id(book_id) : std::nullopt;
  if (!book || book->tenant_id != tenant_id) {
    throw http::not_found("No such book in this workspace.");
  }
  return *book;
}

std::vector<std::string> text_list(const json& v, const char* field, std::size_t max) {
  if (!v.is_array() || v.empty()) {
    throw bad_request(std::string("Field '") + field + "' must be a non-empty list.");
  }
  if (v.size() > max) {
    throw bad_request(std::string("Field '") + field + "' holds at most " + std::to_string(max) +
                      " entries.");
  }
  std::vector<std::string> out;
  for (const auto& e : v) {
    if (!e.is_string()) {
      throw bad_request(std::string("Field '") + field + "' must list texts.");
    }
    out.push_back(e.get<std::string>());
  }
  return out;
}

}  // namespace

json LicenseService::seat_licenses(const Principal& who,
                                   const std::optional<std::string>& tenant_id) {
  const auto tenant = publisher_workspace(who, tenant_id, false);
  auto conn = db_.acquire();
  json out = json::array();
  for (const auto& l : repo::LicenseRepo(*conn).seat_licenses(tenant)) {
    out.push_back({{"id", l.id},
                   {"school_name", l.school_name},
                   {"school_tenant_id", l.school_tenant_id},
                   {"book_id", l.book_id},
                   {"book_title", l.book_title},
                   {"status", l.status},
                   {"valid_from", l.valid_from},
                   {"valid_until", l.valid_until},
                   {"seats_used", l.seats_used},
                   {"seats_total", l.seats_total}});
  }
  return out;
}

json LicenseService::grants(const Principal& who, const std::optional<std::string>& tenant_id) {
  const auto tenant = publisher_workspace(who, tenant_id, false);
  auto conn = db_.acquire();
  json out = json::array();
  for (const auto& g : repo::LicenseRepo(*conn).grants(tenant)) {
    out.push_back({{"book_id", g.book_id},
                   {"book_title", g.book_title},
                   {"learner_id", g.learner_id},
                   {"display_name", g.display_name},
                   {"email", g.email},
                   {"started_at", g.started_at}});
  }
  return out;
}

json LicenseService::grant(const Principal& who, const std::optional<std::string>& tenant_id,
                           const http::Body& body) {
  const auto tenant = publisher_workspace(who, tenant_id, true);
  const auto book_id = body.required_string("book_id", 80);
  const auto emails = text_list(body.json().value("emails", json()), "emails", kMaxGrantAddresses);
  std::vector<std::string> bad;
  for (const auto& e : emails) {
    if (!is_plausible_email(normalise_email(e))) {
      bad.push_back(e);
    }
  }
  if (!bad.empty()) {
    std::string list;
    for (const auto& b : bad) {
      list += (list.empty() ? "" : ", ") + b;
    }
    throw bad_request("Not e-mail addresses: " + list);
  }

  // Every address is answered alike, whether an account holds it, in which workspace and in
  // which role: the book goes to the address, and its holder (now or later) reads that book
  // and nothing else.
  const std::string now = to_iso(clock_.now());
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  own_book(*conn, tenant, book_id);
  repo::LicenseRepo licenses(*conn);
  json out = {{"granted", json::array()},
              {"already", json::array()},
              {"created", json::array()},
              {"not_found", json::array()},
              {"not_learner", json::array()}};
  for (const auto& raw : emails) {
    const auto email = normalise_email(raw);
    out[licenses.add_grant(book_id, email, now) ? "granted" : "already"].push_back(email);
  }
  tx.commit();
  return out;
}

void LicenseService::revoke(const Principal& who, const std::optional<std::string>& tenant_id,
                            const http::Body& body) {
  const auto tenant = publisher_workspace(who, tenant_id, true);
  const auto book_id = body.required_string("book_id", 80);
  // The grant's key is its address; an account id (as older clients send) names its address.
  const auto learner = body.required_string("learner_id", 320);
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  own_book(*conn, tenant, book_id);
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

json LicenseService::enroll(const Principal& who, const std::optional<std::string>& tenant_id,
                            const http::Body& body) {
  const auto school = workspace_with(who, tenant_id, {Role::kSchoolAdmin},
                                     "Only school administrators enrol the school's learners.");
  const auto book_id = body.required_string("book_id", 80);
  const auto learner_ids =
      text_list(body.json().value("learner_ids", json()), "learner_ids", kMaxGrantAddresses);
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
    if (conn->changes() > 0) {
      ++enrolled;
    } else {
      ++already;
    }
  }
  if (enrolled > free) {
    throw http::ApiError(
        409, "no_seats",
        free == 0 ? "The school has no licence with free seats for this book."
                  : "Only " + std::to_string(free) + " seats are left on this book's licence.");
  }
  tx.commit();
  return {{"enrolled", enrolled},
          {"already", already},
          {"seats_used", chosen ? chosen->seats_used + enrolled : enrolled},
          {"seats_total", chosen ? chosen->seats_total : 0}};
}

}  // namespace quillara::service
