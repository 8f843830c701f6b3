#pragma once
// Who may use a publisher's books: schools' seat licences (read here, and enforced when a
// school enrols its learners) and direct licences the publisher's owner gives to learners.
#include <optional>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "records/licenses.hpp"

namespace quillara::service {

class LicenseService {
 public:
  LicenseService(db::Database& db, const Clock& clock) : db_(db), clock_(clock) {}

  // The workspace a call acts for: the named one, or the caller's first one where they are the
  // publisher's owner (who gives and takes back licences), or a school's administrator (who
  // enrols); 403 otherwise. Callers check it before they read a request's fields.
  static std::string owner_workspace(const Principal& who,
                                     const std::optional<std::string>& tenant_id);
  static std::string school_workspace(const Principal& who,
                                      const std::optional<std::string>& tenant_id);

  // Owners and editors of the publisher read its licences and grants.
  std::vector<records::SeatLicenseRow> seat_licenses(const Principal& who,
                                                     const std::optional<std::string>& tenant_id);
  std::vector<records::GrantRow> grants(const Principal& who,
                                        const std::optional<std::string>& tenant_id);
  // A book of the owner's workspace to each address; whoever holds an address (now or later)
  // reads the book.
  records::GrantResult grant(const Principal& who, const std::optional<std::string>& tenant_id,
                             const records::GrantRequest& request);
  // The book disappears from the learner's library; their answers, notes and reviews stay, and
  // come back if the book is given again.
  void revoke(const Principal& who, const std::optional<std::string>& tenant_id,
              const records::RevokeRequest& request);
  // A school administrator enrols learners of the school in a book, within the free seats of a
  // licence valid now; all or none.
  records::EnrollResult enroll(const Principal& who, const std::optional<std::string>& tenant_id,
                               const records::EnrollRequest& request);

 private:
  db::Database& db_;
  const Clock& clock_;
};

}  // namespace quillara::service
