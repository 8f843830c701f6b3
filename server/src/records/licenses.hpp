#pragma once
// Seat licences of schools, direct licences (grants) of learners, and the requests that give,
// take back and use them.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "http/body.hpp"

namespace quillara::records {

inline constexpr std::size_t kMaxGrantAddresses = 500;

struct SeatLicenseRow {
  std::string id;
  std::string publisher_tenant_id;
  std::string school_tenant_id;
  std::string school_name;
  std::string book_id;
  nlohmann::json book_title;
  std::string status;
  std::string valid_from;
  std::string valid_until;
  int seats_used = 0;  // the school's enrolments in the book
  int seats_total = 0;
  std::string created_at;

  static SeatLicenseRow from_row(const db::Statement& st);
};
// As the publisher's licences page shows it.
void to_json(nlohmann::json& out, const SeatLicenseRow& l);

// A book given by address. `learner_id` is the address (the grant's key whether or not an account
// holds it); `display_name` is the account's name only for a member of the publisher's own
// workspace, else the address's local part, so the list tells nothing about other accounts.
struct GrantRow {
  std::string book_id;
  nlohmann::json book_title;
  std::string learner_id;
  std::string display_name;
  std::string email;
  std::string started_at;

  static GrantRow from_row(const db::Statement& st);
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(GrantRow, book_id, book_title, learner_id, display_name, email,
                                   started_at)

// Body {book_id, emails}: a book of the publisher to each address (normalised).
struct GrantRequest {
  std::string book_id;
  std::vector<std::string> emails;

  static GrantRequest from_body(const http::Body& body);
};

// Where each address of a grant went.
struct GrantResult {
  std::vector<std::string> granted;
  std::vector<std::string> already;
  std::vector<std::string> created;
  std::vector<std::string> not_found;
  std::vector<std::string> not_learner;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(GrantResult, granted, already, created, not_found, not_learner)

// Body {book_id, learner_id}: the learner is named by address, or by account id as older
// clients send.
struct RevokeRequest {
  std::string book_id;
  std::string learner;

  static RevokeRequest from_body(const http::Body& body);
};

// Body {book_id, learner_ids}: learners of a school enrolled in a book.
struct EnrollRequest {
  std::string book_id;
  std::vector<std::string> learner_ids;

  static EnrollRequest from_body(const http::Body& body);
};

struct EnrollResult {
  int enrolled = 0;
  int already = 0;
  int seats_used = 0;
  int seats_total = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(EnrollResult, enrolled, already, seats_used, seats_total)

}  // namespace quillara::records
