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
  // Removes a direct licence; the learner's answers, notes and reviews stay. False when there
  // was none.
  bool revoke_grant(const std::string& book_id, const std::string& learner_id);

 private:
  std::vector<SeatLicenseRow> licenses(const char* where, const std::string& a,
                                       const std::string& b);
  db::Connection& conn_;
};

}  // namespace quillara::repo
