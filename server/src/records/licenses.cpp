/*
 * Reads seat-licence and grant rows, whose stored book titles are read as JSON, and checks the
 * bodies that grant, revoke and enrol. Grant addresses are normalised, and all bad ones are
 * reported together in one error.
 */
#include "records/licenses.hpp"

#include "core/text.hpp"
#include "db/stored_json.hpp"
#include "http/errors.hpp"

namespace quillara::records {

using http::bad_request;
using nlohmann::json;

namespace {

// A stored title, or the text itself when it is no JSON.
json title_of(const std::string& text) { return db::stored_json(text, json(text)); }

std::vector<std::string> text_list(const json& v, const char* field, std::size_t max) {
  // A missing field arrives as null through value(..., json()), so it fails with the same message
  // as an empty list.
  if (!v.is_array() || v.empty()) {
    throw bad_request(std::string("Field '") + field + "' must be a non-empty list.");
  }
  // The size is checked before any entry, so 501 entries fail without looking at the entries.
  if (v.size() > max) {
    throw bad_request(std::string("Field '") + field + "' holds at most " + std::to_string(max) +
                      " entries.");
  }
  std::vector<std::string> out;
  for (const auto& e : v) {
    // A single entry that is not a string fails the whole list.
    if (!e.is_string()) {
      throw bad_request(std::string("Field '") + field + "' must list texts.");
    }
    out.push_back(e.get<std::string>());
  }
  return out;
}

}  // namespace

SeatLicenseRow SeatLicenseRow::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1), st.text(2), st.text(3),    st.text(4),     title_of(st.text(5)),
          st.text(6), st.text(7), st.text(8), st.integer(9), st.integer(10), st.text(11)};
}

void to_json(json& out, const SeatLicenseRow& l) {
  // The publisher tenant and created_at are not sent.
  out = {{"id", l.id},
         {"school_name", l.school_name},
         {"school_tenant_id", l.school_tenant_id},
         {"book_id", l.book_id},
         {"book_title", l.book_title},
         {"status", l.status},
         {"valid_from", l.valid_from},
         {"valid_until", l.valid_until},
         {"seats_used", l.seats_used},
         {"seats_total", l.seats_total}};
}

GrantRow GrantRow::from_row(const db::Statement& st) {
  return {st.text(0), title_of(st.text(1)), st.text(2), st.text(3), st.text(4), st.text(5)};
}

GrantRequest GrantRequest::from_body(const http::Body& body) {
  GrantRequest r;
  r.book_id = body.required_string("book_id", 80);
  const auto emails = text_list(body.json().value("emails", json()), "emails", kMaxGrantAddresses);
  std::string bad;
  for (const auto& e : emails) {
    // Each address is checked in its normalised form, but the error lists it as sent; two bad
    // entries give "Not e-mail addresses: a, b".
    const auto email = normalise_email(e);
    if (!is_plausible_email(email)) {
      bad += (bad.empty() ? "" : ", ") + e;
    }
    // Bad addresses are pushed too; the whole request is thrown away below if any address was bad.
    r.emails.push_back(email);
  }
  if (!bad.empty()) {
    throw bad_request("Not e-mail addresses: " + bad);
  }
  return r;
}

RevokeRequest RevokeRequest::from_body(const http::Body& body) {
  // learner_id is allowed 320 characters because it may be an address as well as an account id.
  return {body.required_string("book_id", 80), body.required_string("learner_id", 320)};
}

EnrollRequest EnrollRequest::from_body(const http::Body& body) {
  EnrollRequest r;
  r.book_id = body.required_string("book_id", 80);
  // Learner ids share the grant list's bound of 500 and its rules, and are not checked further
  // here.
  r.learner_ids =
      text_list(body.json().value("learner_ids", json()), "learner_ids", kMaxGrantAddresses);
  return r;
}

}  // namespace quillara::records
