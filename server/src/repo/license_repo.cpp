#include "repo/license_repo.hpp"

namespace quillara::repo {

namespace {

nlohmann::json parsed(const std::string& text) {
  auto v = nlohmann::json::parse(text, nullptr, false);
  return v.is_discarded() ? nlohmann::json(text) : v;
}

}  // namespace

std::vector<SeatLicenseRow> LicenseRepo::licenses(const char* where, const std::string& a,
                                                  const std::string& b) {
  auto st = conn_.prepare(
      std::string("SELECT l.id, l.publisher_tenant_id, l.school_tenant_id, t.name, l.book_id, "
                  "b.title_json, l.status, l.valid_from, l.valid_until, "
                  "(SELECT COUNT(*) FROM enrollments e WHERE e.book_id = l.book_id "
                  "AND e.tenant_id = l.school_tenant_id), l.seats_total, l.created_at "
                  "FROM seat_licenses l JOIN tenants t ON t.id = l.school_tenant_id "
                  "JOIN books b ON b.id = l.book_id WHERE ") +
      where + " ORDER BY l.created_at DESC, l.id");
  st->bind(1, a);
  if (!b.empty()) {
    st->bind(2, b);
  }
  std::vector<SeatLicenseRow> out;
  while (st->step()) {
    out.push_back({st->text(0), st->text(1), st->text(2), st->text(3), st->text(4),
                   parsed(st->text(5)), st->text(6), st->text(7), st->text(8), st->integer(9),
                   st->integer(10), st->text(11)});
  }
  return out;
}

std::vector<SeatLicenseRow> LicenseRepo::seat_licenses(const std::string& publisher_tenant_id) {
  return licenses("l.publisher_tenant_id = ?1", publisher_tenant_id, "");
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
  auto st = conn_.prepare(
      "SELECT e.book_id, b.title_json, u.id, u.display_name, u.email, e.created_at "
      "FROM enrollments e JOIN books b ON b.id = e.book_id JOIN users u ON u.id = e.user_id "
      "WHERE b.tenant_id = ? AND e.tenant_id IS NULL ORDER BY e.created_at DESC, u.email");
  st->bind(1, publisher_tenant_id);
  std::vector<GrantRow> out;
  while (st->step()) {
    out.push_back(
        {st->text(0), parsed(st->text(1)), st->text(2), st->text(3), st->text(4), st->text(5)});
  }
  return out;
}

bool LicenseRepo::revoke_grant(const std::string& book_id, const std::string& learner_id) {
  conn_.run("DELETE FROM enrollments WHERE book_id = ? AND user_id = ? AND tenant_id IS NULL",
            book_id, learner_id);
  return conn_.changes() > 0;
}

}  // namespace quillara::repo
