#pragma once
// What a user does with their own account: profile, notification registrations, a copy of
// every record held about them, and deleting the account.
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "http/message.hpp"
#include "records/account.hpp"
#include "service/auth_service.hpp"

namespace quillara::service {

class AccountService {
 public:
  AccountService(db::Database& db, const Clock& clock, AuthService& auth)
      : db_(db), clock_(clock), auth_(auth) {}

  // An avatar must be an upload of the caller under /media/ (400 otherwise). Returns the user
  // as changed.
  records::User update_profile(const Principal& who, const records::ProfileUpdate& update);

  std::vector<records::PushSubscription> push_subscriptions(const Principal& who);
  // Registering the same device again refreshes its registration; 409 beyond 20 devices.
  records::PushSubscriptionRef add_push_subscription(const Principal& who,
                                                     const records::NewPushSubscription& request);
  void remove_push_subscription(const Principal& who, const std::string& id);

  // One JSON document, written table by table: the profile and every row of every table that
  // refers to the user, secrets (hashes, sealed keys) left out.
  http::StreamProducer export_data(const Principal& who);

  // Checks the password, then in one transaction removes every row that refers to the user,
  // keeps the rows others depend on (classes and assignments they made) pointing at an
  // anonymised account, and ends every session. 409 `last_owner` for the last owner or
  // administrator of a workspace.
  void delete_account(const Principal& who, const records::AccountDeletion& request);

 private:
  db::Database& db_;
  const Clock& clock_;
  AuthService& auth_;
};

}  // namespace quillara::service
