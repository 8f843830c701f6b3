#pragma once
// What a user does with their own account: the profile, registered devices for notifications,
// and deleting the account.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db/database.hpp"
#include "http/body.hpp"
#include "records/auth.hpp"

namespace quillara::records {

// The interface languages a profile may name.
bool is_interface_locale(const std::string& code);

// Fields left out stay as they are. A display name of 1–80 characters on one line, a locale
// among the interface languages, and an avatar that is null (none) or an address of an upload.
struct ProfileUpdate {
  std::optional<std::string> display_name;
  std::optional<std::string> locale;
  std::optional<std::optional<std::string>> avatar_url;  // given: a new address, or none

  static ProfileUpdate from_body(const http::Body& body);
};

// The profile fields of the user record, as a change of profile returns them.
nlohmann::json profile_json(const User& user);

// A device registered for push notifications.
struct PushSubscription {
  std::string id;
  std::string kind;  // webpush, apns or fcm
  std::string endpoint;
  std::optional<std::string> device_label;
  std::string created_at;

  static PushSubscription from_row(const db::Statement& st);
};

void to_json(nlohmann::json& j, const PushSubscription& s);

struct NewPushSubscription {
  std::string kind;
  std::string endpoint;  // not empty
  std::optional<std::string> device_label;

  static NewPushSubscription from_body(const http::Body& body);
};

// What registering a device answers.
struct PushSubscriptionRef {
  std::string id;
  std::string kind;
  std::string endpoint;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PushSubscriptionRef, id, kind, endpoint)

struct AccountDeletion {
  std::string password;

  static AccountDeletion from_body(const http::Body& body);
};

}  // namespace quillara::records
