#include "service/account_service.hpp"

#include "core/crypto.hpp"
#include "core/ids.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/account_repo.hpp"
#include "repo/session_repo.hpp"
#include "repo/user_repo.hpp"

namespace quillara::service {

using http::ApiError;
using nlohmann::json;

namespace {

constexpr std::size_t kMaxPushSubscriptions = 20;
// The export is written in pieces of about this size.
constexpr std::size_t kExportChunk = std::size_t{64} * 1024;

using repo::UserReference;

// Rows that hold secrets rather than data about the person: left out of the copy.
bool is_secret_table(const std::string& table) {
  return table == "two_factor" || table == "recovery_codes" || table == "password_resets";
}
bool is_secret_column(const std::string& column) {
  return column.ends_with("_hash") || column == "secret_box";
}

// Rows other people depend on (a class and its members, an assignment and its hand-ins): they
// stay and point at the anonymised account.
// A conversation the person started belongs to everybody in it: it stays too, and the person's
// own part of it (their messages and membership) goes separately.
bool is_kept_reference(const UserReference& ref) {
  return (ref.table == "classes" && ref.column == "teacher_id") ||
         (ref.table == "assignments" && ref.column == "teacher_id") ||
         (ref.table == "conversations" && ref.column == "created_by");
}

}  // namespace

records::User AccountService::update_profile(const Principal& who,
                                             const records::ProfileUpdate& update) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::UserRepo users(*conn);
  if (update.display_name) {
    users.set_display_name(who.user_id, *update.display_name);
  }
  if (update.locale) {
    users.set_locale(who.user_id, *update.locale);
  }
  if (update.avatar_url) {
    const auto& url = *update.avatar_url;
    if (url && !repo::AccountRepo(*conn).is_own_upload(
                   who.user_id, url->starts_with("/media/") ? url->substr(7) : "\n")) {
      throw ApiError(400, "invalid_avatar", "The photo must be one of your own uploads.");
    }
    users.set_avatar(who.user_id, url);
  }
  tx.commit();
  return records::User::of(*users.by_id(who.user_id));
}

std::vector<records::PushSubscription> AccountService::push_subscriptions(const Principal& who) {
  auto conn = db_.acquire();
  return repo::AccountRepo(*conn).push_subscriptions(who.user_id);
}

records::PushSubscriptionRef AccountService::add_push_subscription(
    const Principal& who, const records::NewPushSubscription& request) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::AccountRepo account(*conn);
  records::PushSubscription row{"", request.kind, request.endpoint, request.device_label,
                                to_iso(clock_.now())};
  // Registering the same device again refreshes its row instead of adding one.
  if (auto existing = account.push_subscription_id(who.user_id, request.endpoint)) {
    row.id = std::move(*existing);
    account.update_push_subscription(row);
  } else {
    if (static_cast<std::size_t>(account.push_subscription_count(who.user_id)) >=
        kMaxPushSubscriptions) {
      throw ApiError(409, "too_many_devices", "Remove a registered device first.");
    }
    row.id = ids::make(ids::kPushSubscription);
    account.insert_push_subscription(who.user_id, row);
  }
  tx.commit();
  return {row.id, row.kind, row.endpoint};
}

void AccountService::remove_push_subscription(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  if (!repo::AccountRepo(*conn).remove_push_subscription(who.user_id, id)) {
    throw http::not_found("No such subscription.");
  }
}

http::StreamProducer AccountService::export_data(const Principal& who) {
  return [this, user_id = who.user_id](const http::StreamWriter& write) {
    auto conn = db_.acquire();
    // One snapshot: the copy is consistent even while the user keeps working.
    db::Transaction tx(*conn, db::Transaction::Kind::kRead);
    const auto user = repo::UserRepo(*conn).by_id(user_id);
    if (!user) {
      return;
    }
    // The user record, less what only a sign-in needs.
    json profile = records::User::of(*user);
    profile.erase("must_change_password");
    json head = {{"format", "quillara-export-1"},
                 {"exported_at", to_iso(clock_.now())},
                 {"profile", profile}};
    std::string text = head.dump();
    text.pop_back();  // the records follow inside the same object
    if (!write(text + ",\"records\":{")) {
      return;
    }
    bool first_table = true;
    repo::AccountRepo account(*conn);
    for (const auto& ref : account.user_references()) {
      if (is_secret_table(ref.table)) {
        continue;
      }
      std::string chunk =
          (first_table ? "" : ",") + json(ref.table + "." + ref.column).dump() + ":[";
      first_table = false;
      bool first_row = true;
      const bool whole = account.each_row(ref, user_id, [&](json row) {
        std::erase_if(row.get_ref<json::object_t&>(),
                      [](const auto& column) { return is_secret_column(column.first); });
        chunk += (first_row ? "" : ",") + row.dump();
        first_row = false;
        if (chunk.size() > kExportChunk) {
          if (!write(chunk)) {
            return false;
          }
          chunk.clear();
        }
        return true;
      });
      if (!whole || !write(chunk + "]")) {
        return;
      }
    }
    write("}}");
  };
}

void AccountService::delete_account(const Principal& who, const records::AccountDeletion& request) {
  std::optional<repo::UserRow> user;
  {
    auto conn = db_.acquire();
    user = repo::UserRepo(*conn).by_id(who.user_id);
  }
  if (!user) {
    throw http::unauthorized();
  }
  if (!auth_.verify(user->password_hash, request.password)) {
    // 403, not 401: the session is fine, and a client must not take this for an expired token.
    throw ApiError(403, "wrong_password", "The password is wrong (403).");
  }
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  // A workspace keeps at least one owner (publisher) or administrator (school).
  repo::AccountRepo account(*conn);
  if (const auto owned = account.last_owned_workspace(who.user_id)) {
    throw ApiError(409, "last_owner",
                   "You are the last owner of " + *owned +
                       ". Hand the workspace to someone else before deleting your account.");
  }
  const std::string now = to_iso(clock_.now());
  repo::SessionRepo(*conn).revoke_all_sessions(who.user_id, now);
  account.leave_conversations(who.user_id);
  for (const auto& ref : account.user_references()) {
    if (!is_kept_reference(ref)) {
      account.delete_rows(ref, who.user_id);
    }
  }
  // Mail written to the address, and books given to it, are about the person too.
  account.forget_address(user->email);
  // The row stays for what others depend on, with nothing left that names the person or lets
  // anyone sign in.
  repo::UserRepo(*conn).anonymise(who.user_id,
                                  "deleted-" + crypto::random_token(9) + "@deleted.invalid");
  tx.commit();
}

}  // namespace quillara::service
