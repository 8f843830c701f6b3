#pragma once
// What a user does with their own account: profile, notification registrations, a copy of
// every record held about them, and deleting the account.
#include <nlohmann/json.hpp>
#include <string>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "http/body.hpp"
#include "http/message.hpp"
#include "service/auth_service.hpp"

namespace quillara::service {

class AccountService {
 public:
  AccountService(db::Database& db, const Clock& clock, AuthService& auth)
      : db_(db), clock_(clock), auth_(auth) {}

  // display_name 1–80 characters, locale one of the interface languages, avatar_url null or
  // an upload of the caller under /media/. Fields left out stay as they are.
  nlohmann::json update_profile(const Principal& who, const http::Body& body);

  nlohmann::json push_subscriptions(const Principal& who);
  nlohmann::json add_push_subscription(const Principal& who, const http::Body& body);
  void remove_push_subscription(const Principal& who, const std::string& id);

  // One JSON document, written table by table: the profile and every row of every table that
  // refers to the user, secrets (hashes, sealed keys) left out.
  http::StreamProducer export_data(const Principal& who);

  // Checks the password, then in one transaction removes every row that refers to the user,
  // keeps the rows others depend on (classes and assignments they made) pointing at an
  // anonymised account, and ends every session. 409 `last_owner` for the last owner or
  // administrator of a workspace.
  void delete_account(const Principal& who, const std::string& password);

 private:
  db::Database& db_;
  const Clock& clock_;
  AuthService& auth_;
};

// The interface languages a profile may name.
bool is_interface_locale(const std::string& code);

}  // namespace quillara::service
