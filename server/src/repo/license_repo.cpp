/*
 * Reads and writes seat licences and direct book grants. license_query builds one SELECT that
 * joins the school tenant and the book and counts the school's enrolments in the book as seats
 * used; the licenses template supplies the WHERE and its arguments. A grant pairs a book with an
 * email address. Adding or revoking a grant also adds or deletes the school-less enrolment
 * (tenant_id NULL) of any account holding that address.
 */
#include "repo/license_repo.hpp"

namespace quillara::repo {

std::string LicenseRepo::license_query(const char* where) {
  // `where` is pasted into the SQL text; values reach it only through ?1 and ?2. The used count
  // covers every enrolment of that school in that book, so two licences of the same school and
  // book show the same number.
  return std::string(
             "SELECT l.id, l.publisher_tenant_id, l.school_tenant_id, t.name, l.book_id, "
             "b.title_json, l.status, l.valid_from, l.valid_until, "
             "(SELECT COUNT(*) FROM enrollments e WHERE e.book_id = l.book_id "
             "AND e.tenant_id = l.school_tenant_id), l.seats_total, l.created_at "
             "FROM seat_licenses l JOIN tenants t ON t.id = l.school_tenant_id "
             "JOIN books b ON b.id = l.book_id WHERE ") +
         where + " ORDER BY l.created_at DESC, l.id";
}

std::vector<SeatLicenseRow> LicenseRepo::seat_licenses(const std::string& publisher_tenant_id) {
  return licenses("l.publisher_tenant_id = ?1", publisher_tenant_id);
}

std::vector<SeatLicenseRow> LicenseRepo::school_licenses(const std::string& school_tenant_id,
                                                         const std::string& book_id) {
  return licenses("l.school_tenant_id = ?1 AND l.book_id = ?2", school_tenant_id, book_id);
}

void LicenseRepo::insert(const SeatLicenseRow& r) {
  conn_.run(
      "INSERT INTO seat_licenses (id, publisher_tenant_id, school_tenant_id, book_id, status, "
      "valid_from, valid_until, seats_total, created_at) VALUES (?,?,?,?,?,?,?,?,?)",
      r.id, r.publisher_tenant_id, r.school_tenant_id, r.book_id, r.status, r.valid_from,
      r.valid_until, r.seats_total, r.created_at);
}

std::vector<GrantRow> LicenseRepo::grants(const std::string& publisher_tenant_id) {
  // A member of the book's workspace shows with their display_name; anyone else shows as the text
  // before the first '@', and an address without '@' gives an empty name. The email is selected
  // twice to fill two fields of GrantRow.
  return conn_.query_all<GrantRow>(
      "SELECT g.book_id, b.title_json, g.email, CASE WHEN m.user_id IS NOT NULL THEN "
      "u.display_name ELSE substr(g.email, 1, instr(g.email, '@') - 1) END, g.email, "
      "g.created_at FROM book_grants g JOIN books b ON b.id = g.book_id "
      "LEFT JOIN users u ON u.email = g.email "
      "LEFT JOIN memberships m ON m.user_id = u.id AND m.tenant_id = b.tenant_id "
      "WHERE b.tenant_id = ? ORDER BY g.created_at DESC, g.email",
      publisher_tenant_id);
}

bool LicenseRepo::add_grant(const std::string& book_id, const std::string& email,
                            const std::string& now) {
  conn_.run("INSERT OR IGNORE INTO book_grants (book_id, email, created_at) VALUES (?,?,?)",
            book_id, email, now);
  // Read before the enrolment insert, which would otherwise overwrite the change count.
  const bool added = conn_.changes() > 0;
  // Enrols every account that holds the address now; OR IGNORE keeps any existing enrolment.
  conn_.run(
      "INSERT OR IGNORE INTO enrollments (user_id, book_id, tenant_id, created_at) "
      "SELECT id, ?1, NULL, ?2 FROM users WHERE email = ?3",
      book_id, now, email);
  return added;
}

bool LicenseRepo::revoke_grant(const std::string& book_id, const std::string& email) {
  conn_.run("DELETE FROM book_grants WHERE book_id = ? AND email = ?", book_id, email);
  const bool removed = conn_.changes() > 0;
  // Only enrolments with tenant_id NULL are deleted, so a school seat for the same book stays.
  conn_.run(
      "DELETE FROM enrollments WHERE book_id = ? AND tenant_id IS NULL "
      "AND user_id IN (SELECT id FROM users WHERE email = ?)",
      book_id, email);
  return removed;
}

}  // namespace quillara::repo
