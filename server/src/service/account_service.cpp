#include "service/account_service.hpp"

#include <array>
#include <set>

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

constexpr std::size_t kMaxDisplayName = 80;
constexpr std::size_t kMaxPushSubscriptions = 20;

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

bool is_interface_locale(const std::string& code) {
  static const std::set<std::string> kLocales = {"en", "zh", "es", "hi", "ar", "fr", "nl",
                                                 "bn", "pt", "ru", "ur", "id", "de", "it",
                                                 "ja", "sw", "mr", "tr", "vi", "ko", "ta"};
  return kLocales.contains(code);
}

json AccountService::update_profile(const Principal& who, const http::Body& body) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  if (body.has("display_name")) {
    const auto name = body.trimmed_text("display_name", kMaxDisplayName).value_or("");
    if (name.empty()) {
      throw ApiError(400, "invalid_display_name", "The display name needs 1 to 80 characters.");
    }
    if (has_unsafe_characters(name, false)) {
      throw ApiError(400, "bad_characters",
                     "The display name is one line without control or text-direction characters.");
    }
    conn->run("UPDATE users SET display_name = ? WHERE id = ?", name, who.user_id);
  }
  if (body.has("locale")) {
    const auto locale = body.required_string("locale", 10);
    if (!is_interface_locale(locale)) {
      throw ApiError(400, "invalid_locale", "That language is not offered.");
    }
    conn->run("UPDATE users SET locale = ? WHERE id = ?", locale, who.user_id);
  }
  if (body.json().contains("avatar_url")) {
    const auto& value = body.json().at("avatar_url");
    if (value.is_null()) {
      conn->run("UPDATE users SET avatar_url = NULL WHERE id = ?", who.user_id);
    } else {
      const auto url = body.required_string("avatar_url", 300);
      auto st = conn->prepare("SELECT 1 FROM media_files WHERE path = ? AND owner_id = ?");
      st->bind_all(url.starts_with("/media/") ? url.substr(7) : std::string("\n"), who.user_id);
      if (!st->step()) {
        throw ApiError(400, "invalid_avatar", "The photo must be one of your own uploads.");
      }
      conn->run("UPDATE users SET avatar_url = ? WHERE id = ?", url, who.user_id);
    }
  }
  tx.commit();
  const auto user = repo::UserRepo(*conn).by_id(who.user_id);
  return {{"id", user->id},
          {"display_name", user->display_name},
          {"locale", user->locale},
          {"avatar_url", user->avatar_url ? json(*user->avatar_url) : json(nullptr)}};
}

json AccountService::push_subscriptions(const Principal& who) {
  auto conn = db_.acquire();
  auto st = conn->prepare(
      "SELECT id, kind, endpoint, device_label, created_at FROM push_subscriptions "
      "WHERE user_id = ? ORDER BY created_at, id");
  st->bind_all(who.user_id);
  json out = json::array();
  while (st->step()) {
    out.push_back({{"id", st->text(0)},
                   {"kind", st->text(1)},
                   {"endpoint", st->text(2)},
                   {"device_label", st->optional_text(3) ? json(st->text(3)) : json(nullptr)},
                   {"created_at", st->text(4)}});
  }
  return out;
}

json AccountService::add_push_subscription(const Principal& who, const http::Body& body) {
  const auto kind = body.required_string("kind", 10);
  if (kind != "webpush" && kind != "apns" && kind != "fcm") {
    throw http::bad_request("Field 'kind' must be webpush, apns or fcm.");
  }
  const auto endpoint = body.required_string("endpoint", 1000);
  if (endpoint.empty()) {
    throw http::bad_request("Field 'endpoint' is empty.");
  }
  const auto label = body.optional_string("device_label", 200);
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  auto count = conn->prepare("SELECT count(*) FROM push_subscriptions WHERE user_id = ?");
  count->bind_all(who.user_id);
  count->step();
  const std::string now = to_iso(clock_.now());
  // Registering the same device again refreshes its row instead of adding one.
  auto existing =
      conn->prepare("SELECT id FROM push_subscriptions WHERE user_id = ? AND endpoint = ?");
  existing->bind_all(who.user_id, endpoint);
  std::string id;
  if (existing->step()) {
    id = existing->text(0);
    conn->run(
        "UPDATE push_subscriptions SET kind = ?, device_label = ?, created_at = ? WHERE id = ?",
        kind, label, now, id);
  } else {
    if (static_cast<std::size_t>(count->int64(0)) >= kMaxPushSubscriptions) {
      throw ApiError(409, "too_many_devices", "Remove a registered device first.");
    }
    id = ids::make(ids::kPushSubscription);
    conn->run(
        "INSERT INTO push_subscriptions (id, user_id, kind, endpoint, device_label, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        id, who.user_id, kind, endpoint, label, now);
  }
  tx.commit();
  return {{"id", id}, {"kind", kind}, {"endpoint", endpoint}};
}

void AccountService::remove_push_subscription(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  conn->run("DELETE FROM push_subscriptions WHERE id = ? AND user_id = ?", id, who.user_id);
  if (conn->changes() == 0) {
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
    json profile = {{"id", user->id},
                    {"email", user->email},
                    {"display_name", user->display_name},
                    {"avatar_url", user->avatar_url ? json(*user->avatar_url) : json(nullptr)},
                    {"locale", user->locale},
                    {"minor", user->minor},
                    {"two_factor", user->two_factor},
                    {"created_at", user->created_at}};
    json head = {{"format", "quillara-export-1"},
                 {"exported_at", to_iso(clock_.now())},
                 {"profile", profile}};
    std::string text = head.dump();
    text.pop_back();  // the records follow inside the same object
    if (!write(text + ",\"records\":{")) {
      return;
    }
    bool first_table = true;
    for (const auto& ref : repo::AccountRepo(*conn).user_references()) {
      if (is_secret_table(ref.table)) {
        continue;
      }
      auto st = repo::AccountRepo(*conn).select_rows(ref, user_id);
      std::string chunk =
          (first_table ? "" : ",") + json(ref.table + "." + ref.column).dump() + ":[";
      first_table = false;
      bool first_row = true;
      while (st->step()) {
        json row = json::object();
        const int columns = sqlite3_column_count(st->raw());
        for (int c = 0; c < columns; ++c) {
          const std::string name = sqlite3_column_name(st->raw(), c);
          if (is_secret_column(name)) {
            continue;
          }
          switch (sqlite3_column_type(st->raw(), c)) {
            case SQLITE_NULL:
              row[name] = nullptr;
              break;
            case SQLITE_INTEGER:
              row[name] = st->int64(c);
              break;
            case SQLITE_FLOAT:
              row[name] = st->real(c);
              break;
            default:
              row[name] = st->text(c);
          }
        }
        chunk += (first_row ? "" : ",") + row.dump();
        first_row = false;
        if (chunk.size() > 64 * 1024) {
          if (!write(chunk)) {
            return;
          }
          chunk.clear();
        }
      }
      if (!write(chunk + "]")) {
        return;
      }
    }
    write("}}");
  };
}

void AccountService::delete_account(const Principal& who, const std::string& password) {
  std::optional<repo::UserRow> user;
  {
    auto conn = db_.acquire();
    user = repo::UserRepo(*conn).by_id(who.user_id);
  }
  if (!user) {
    throw http::unauthorized();
  }
  if (!auth_.verify(user->password_hash, password)) {
    // 403, not 401: the session is fine, and a client must not take this for an expired token.
    throw ApiError(403, "wrong_password", "The password is wrong (403).");
  }
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  // A workspace keeps at least one owner (publisher) or administrator (school).
  auto owners = conn->prepare(
      "SELECT t.name FROM memberships m JOIN tenants t ON t.id = m.tenant_id "
      "WHERE m.user_id = ?1 AND m.role IN ('publisher_owner', 'school_admin', 'super_admin') "
      "AND NOT EXISTS (SELECT 1 FROM memberships o WHERE o.tenant_id = m.tenant_id "
      "AND o.role = m.role AND o.user_id <> ?1)");
  owners->bind_all(who.user_id);
  if (owners->step()) {
    throw ApiError(409, "last_owner",
                   "You are the last owner of " + owners->text(0) +
                       ". Hand the workspace to someone else before deleting your account.");
  }
  const std::string now = to_iso(clock_.now());
  repo::SessionRepo(*conn).revoke_all_sessions(who.user_id, now);
  repo::AccountRepo account(*conn);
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
  conn->run(
      "UPDATE users SET email = ?, display_name = 'Deleted user', avatar_url = NULL, "
      "minor = 0, two_factor = 0, must_change_password = 0, password_hash = '!', locale = 'en' "
      "WHERE id = ?",
      "deleted-" + crypto::random_token(9) + "@deleted.invalid", who.user_id);
  tx.commit();
}

}  // namespace quillara::service
