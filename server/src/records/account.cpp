/*
 * Turns request bodies about a user's own account into checked values, and account records into
 * JSON replies. Each from_body reads its fields from http::Body and throws on the first field that
 * fails, so a caller gets either a whole value or an error.
 */
#include "records/account.hpp"

#include <set>

#include "core/text.hpp"
#include "http/errors.hpp"
#include "records/common.hpp"

namespace quillara::records {

using http::ApiError;
using nlohmann::json;

namespace {
// Passed as the limit to trimmed_text, and matches the 1 to 80 characters that the error message
// names.
constexpr std::size_t kMaxDisplayName = 80;
}  // namespace

bool is_interface_locale(const std::string& code) {
  // Built once on the first call. A code must match an entry exactly, so "en-US" or "EN" is
  // refused.
  static const std::set<std::string> kLocales = {"en", "zh", "es", "hi", "ar", "fr", "nl",
                                                 "bn", "pt", "ru", "ur", "id", "de", "it",
                                                 "ja", "sw", "mr", "tr", "vi", "ko", "ta"};
  return kLocales.contains(code);
}

ProfileUpdate ProfileUpdate::from_body(const http::Body& body) {
  ProfileUpdate out;
  if (body.has("display_name")) {
    // An absent field ends as an empty string here, which the next check turns into a 400.
    auto name = body.trimmed_text("display_name", kMaxDisplayName).value_or("");
    if (name.empty()) {
      throw ApiError(400, "invalid_display_name", "The display name needs 1 to 80 characters.");
    }
    if (has_unsafe_characters(name, false)) {
      throw ApiError(400, "bad_characters",
                     "The display name is one line without control or text-direction characters.");
    }
    out.display_name = std::move(name);
  }
  if (body.has("locale")) {
    auto locale = body.required_string("locale", 10);
    if (!is_interface_locale(locale)) {
      throw ApiError(400, "invalid_locale", "That language is not offered.");
    }
    out.locale = std::move(locale);
  }
  // Checked on the raw JSON so that an explicit null (outer value set, inner empty: clear the
  // avatar) differs from a missing key (outer empty: keep the avatar).
  if (body.json().contains("avatar_url")) {
    out.avatar_url = body.json().at("avatar_url").is_null()
                         ? std::nullopt
                         : std::optional(body.required_string("avatar_url", 300));
  }
  return out;
}

json profile_json(const User& user) {
  // The whole record is serialized first and only four keys are copied, so email and the account
  // flags stay out of the reply.
  const json all = user;
  json out = json::object();
  for (const char* key : {"id", "display_name", "locale", "avatar_url"}) {
    out[key] = all.at(key);
  }
  return out;
}

PushSubscription PushSubscription::from_row(const db::Statement& st) {
  // Column order: id, kind, endpoint, nullable device label, created_at.
  return {st.text(0), st.text(1), st.text(2), st.optional_text(3), st.text(4)};
}

void to_json(json& j, const PushSubscription& s) {
  j = {{"id", s.id},
       {"kind", s.kind},
       {"endpoint", s.endpoint},
       {"device_label", or_null(s.device_label)},
       {"created_at", s.created_at}};
}

NewPushSubscription NewPushSubscription::from_body(const http::Body& body) {
  NewPushSubscription out;
  out.kind = body.required_string("kind", 10);
  if (out.kind != "webpush" && out.kind != "apns" && out.kind != "fcm") {
    throw http::bad_request("Field 'kind' must be webpush, apns or fcm.");
  }
  out.endpoint = body.required_string("endpoint", 1000);
  if (out.endpoint.empty()) {
    throw http::bad_request("Field 'endpoint' is empty.");
  }
  out.device_label = body.optional_string("device_label", 200);
  return out;
}

AccountDeletion AccountDeletion::from_body(const http::Body& body) {
  return {body.required_string("password", 1000)};
}

}  // namespace quillara::records
