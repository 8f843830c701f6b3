#pragma once
// Seat licences of schools and direct licences (enrolments without a school) of learners.
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/licenses.hpp"

namespace quillara::repo {

using records::GrantRow;
using records::SeatLicenseRow;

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
  template <typename... Args>
  std::vector<SeatLicenseRow> licenses(const char* where, const Args&... args) {
    return conn_.query_all<SeatLicenseRow>(license_query(where), args...);
  }
  static std::string license_query(const char* where);
  db::Connection& conn_;
};

}  // namespace quillara::repo
