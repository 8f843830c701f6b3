#pragma once
// Seat licences of schools and direct licences (enrolments without a school) of learners.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace quillara::repo {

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
};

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
};

class LicenseRepo {
 public:
  explicit LicenseRepo(db::Connection& conn) : conn_(conn) {}

  std::vector<SeatLicenseRow> seat_licenses(const std::string& publisher_tenant_id);
  // The school's licences for a book, newest first.
  std::vector<SeatLicenseRow> school_licenses(const std::string& school_tenant_id,
                                              const std::string& book_id);
  void insert(const SeatLicenseRow& row);

  std::vector<GrantRow> grants(const std::string& publisher_tenant_id);
  // Gives the book to the address: whoever holds it reads the book, an account made later too.
  // False when it was given already.
  bool add_grant(const std::string& book_id, const std::string& email, const std::string& now);
  // Removes a direct licence and the reading it gave; the learner's answers, notes and reviews
  // stay. False when there was none.
  bool revoke_grant(const std::string& book_id, const std::string& email);

 private:
  std::vector<SeatLicenseRow> licenses(const char* where, const std::string& a,
                                       const std::string& b);
  db::Connection& conn_;
};

}  // namespace quillara::repo
