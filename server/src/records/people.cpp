/*
 * Maps member and invitation rows onto records and JSON, and parses an add-people body into
 * PersonLine entries without judging them. Each line is kept, malformed or not, for the service to
 * assess together.
 */
#include "records/people.hpp"

#include "core/text.hpp"
#include "db/stored_json.hpp"
#include "http/errors.hpp"
#include "records/common.hpp"

namespace quillara::records {

using nlohmann::json;

MemberRow MemberRow::from_row(const db::Statement& st) {
  // Column 5 is only_here and column 6 is proof_reader; linked is left empty for the caller to
  // fill.
  return {st.text(0),          st.text(1),    st.text(2), st.text(3),
          st.optional_text(4), st.boolean(5), {},         st.boolean(6)};
}

void to_json(json& out, const MemberRow& m) {
  out = {{"user_id", m.user_id},     {"display_name", m.display_name},
         {"email", m.email},         {"role", m.role},
         {"linked", m.linked},       {"last_login_at", or_null(m.last_login_at)},
         {"only_here", m.only_here}, {"proof_reader", m.proof_reader}};
}

InvitationRow InvitationRow::from_row(const db::Statement& st) {
  // Column 6 is skipped here and parsed into learners just below.
  InvitationRow r{st.text(0), st.text(1), st.text(2),    st.text(3), st.text(4),
                  st.text(5), {},         st.boolean(7), st.text(8)};
  // Stored learners that are not an array give no learners, and entries that are not text are
  // skipped.
  const auto learners = db::stored_json(st.text(6), nullptr);
  if (learners.is_array()) {
    for (const auto& l : learners) {
      if (l.is_string()) {
        r.learners.push_back(l.get<std::string>());
      }
    }
  }
  return r;
}

// The JSON leaves out user_id, learners and fresh.
void to_json(json& out, const InvitationRow& i) {
  out = {{"id", i.id},
         {"tenant_id", i.tenant_id},
         {"tenant_name", i.tenant_name},
         {"tenant_kind", i.tenant_kind},
         {"role", i.role},
         {"created_at", i.created_at}};
}

namespace {

PersonLine person_line(const json& u) {
  PersonLine line;
  // A line that is not an object is kept with is_person false rather than refused.
  if (!u.is_object()) {
    line.is_person = false;
    return line;
  }
  // A missing or non-text field reads as empty; text is trimmed.
  const auto text = [&u](const char* key) {
    const auto it = u.find(key);
    return it != u.end() && it->is_string() ? trim(it->get<std::string>()) : std::string();
  };
  line.email = text("email");
  line.display_name = text("display_name");
  line.role = text("role");
  // Absent or null learners mean none. Any other non-list only sets learners_not_list. Entries
  // that are not text, or that normalise to empty, are dropped.
  if (u.contains("learners") && !u["learners"].is_null()) {
    if (!u["learners"].is_array()) {
      line.learners_not_list = true;
    } else {
      for (const auto& l : u["learners"]) {
        const auto address = l.is_string() ? normalise_email(l.get<std::string>()) : "";
        if (!address.empty()) {
          line.learners.push_back(address);
        }
      }
    }
  }
  return line;
}

}  // namespace

AddPeople AddPeople::from_body(const http::Body& body) {
  const auto users = body.json().value("users", json());
  if (!users.is_array() || users.empty()) {
    throw http::bad_request("Field 'users' must be a non-empty list.");
  }
  // The size cap is checked only after the list is known to be non-empty, so an empty list always
  // gets the first message.
  if (users.size() > kMaxPeoplePerRequest) {
    throw http::bad_request("At most " + std::to_string(kMaxPeoplePerRequest) +
                            " people can be added at once.");
  }
  AddPeople out;
  for (const auto& u : users) {
    out.users.push_back(person_line(u));
  }
  return out;
}

}  // namespace quillara::records
