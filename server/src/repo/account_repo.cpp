/*
 * Runs the SQL behind copying and deleting an account: finding the columns that name a user,
 * streaming or deleting those rows, clearing data kept by email address, taking the user out of
 * conversations, and finding workspaces the user alone runs. It also stores the user's push
 * subscriptions and checks upload ownership. Table and column names come from the schema or a
 * fixed list and are quoted before being spliced into SQL; user values are bound as parameters.
 * The order user_references returns is the order in which delete_rows should be run.
 */
#include "repo/account_repo.hpp"

namespace quillara::repo {

namespace {

// Wraps a name in double quotes and doubles each quote inside it: a"b becomes "a""b".
std::string quoted(const std::string& name) {
  std::string out = "\"";
  for (const char c : name) {
    out += c;
    if (c == '"') {
      out += '"';
    }
  }
  return out + "\"";
}

// Tables that name a learner by id without a declared reference.
constexpr const char* kUndeclared[][2] = {{"answer_scope_learners", "user_id"},
                                          {"answer_scope_day_learners", "user_id"},
                                          {"answer_topic_learners", "user_id"}};

}  // namespace

std::vector<UserReference> AccountRepo::user_references() {
  std::vector<UserReference> out;
  // Foreign keys to users are read from the schema, ordered by table then column so the list is
  // stable; a table with two such columns appears twice.
  for (auto& [table, column] : conn_.query_all<std::tuple<std::string, std::string>>(
           "SELECT m.name, f.\"from\" FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
           "WHERE m.type = 'table' AND f.\"table\" = 'users' ORDER BY m.name, f.\"from\"")) {
    out.push_back({std::move(table), std::move(column)});
  }
  // The undeclared tables are appended after the schema's, giving the order the deletion relies
  // on.
  for (const auto& [table, column] : kUndeclared) {
    out.push_back({table, column});
  }
  return out;
}

bool AccountRepo::each_row(const UserReference& ref, const std::string& user_id,
                           const std::function<bool(nlohmann::json)>& on_row) {
  // Names cannot be bound as parameters, so they are quoted; the user id is bound.
  auto st =
      conn_.prepare("SELECT * FROM " + quoted(ref.table) + " WHERE " + quoted(ref.column) + " = ?");
  st->bind_all(user_id);
  while (st->step()) {
    nlohmann::json row = nlohmann::json::object();
    // Column count and names come from the statement itself, so any table's shape is copied
    // without a column list.
    const int columns = sqlite3_column_count(st->raw());
    for (int c = 0; c < columns; ++c) {
      const std::string name = sqlite3_column_name(st->raw(), c);
      // Types are taken per value: NULL gives null, integers int64, floats double; anything else,
      // BLOB included, is read as text.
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
    // The remaining rows are not read once the callback answers false.
    if (!on_row(std::move(row))) {
      return false;
    }
  }
  return true;
}

void AccountRepo::delete_rows(const UserReference& ref, const std::string& user_id) {
  conn_.run("DELETE FROM " + quoted(ref.table) + " WHERE " + quoted(ref.column) + " = ?", user_id);
}

void AccountRepo::forget_address(const std::string& email) {
  conn_.run("DELETE FROM outbox WHERE to_address = ?", email);
  // Both tables are keyed by address, not user id, so the schema scan does not reach them.
  conn_.run("DELETE FROM book_grants WHERE email = ?", email);
}

void AccountRepo::leave_conversations(const std::string& user_id) {
  // Conversations nobody else is in go whole; the others' latest message time follows what is
  // left in them.
  conn_.run(
      "DELETE FROM conversations WHERE id IN (SELECT conversation_id FROM conversation_members "
      "WHERE user_id = ?1) AND NOT EXISTS (SELECT 1 FROM conversation_members o "
      "WHERE o.conversation_id = conversations.id AND o.user_id <> ?1)",
      user_id);
  // Runs after the delete, so only shared conversations remain; the time becomes the latest
  // message by someone else, or NULL when there is none. Like the delete, it finds conversations
  // through the user's memberships, so both must run before those are removed.
  conn_.run(
      "UPDATE conversations SET last_message_at = (SELECT MAX(m.sent_at) FROM messages m "
      "WHERE m.conversation_id = conversations.id AND m.author_id <> ?1) "
      "WHERE id IN (SELECT conversation_id FROM conversation_members WHERE user_id = ?1)",
      user_id);
  conn_.run("DELETE FROM messages WHERE author_id = ?", user_id);
  // Memberships go last because the statements above find the user's conversations through them.
  conn_.run("DELETE FROM conversation_members WHERE user_id = ?", user_id);
}

std::optional<std::string> AccountRepo::last_owned_workspace(const std::string& user_id) {
  // Only another member with the same role counts: a sole publisher_owner is found even if the
  // workspace has a school_admin.
  return conn_.query_one<std::string>(
      "SELECT t.name FROM memberships m JOIN tenants t ON t.id = m.tenant_id "
      "WHERE m.user_id = ?1 AND m.role IN ('publisher_owner', 'school_admin', 'super_admin') "
      "AND NOT EXISTS (SELECT 1 FROM memberships o WHERE o.tenant_id = m.tenant_id "
      "AND o.role = m.role AND o.user_id <> ?1)",
      user_id);
}

bool AccountRepo::is_own_upload(const std::string& user_id, const std::string& path) {
  // An existence check on path and owner together, so another user's file with the same path
  // answers false.
  return conn_
      .query_one<int>("SELECT 1 FROM media_files WHERE path = ? AND owner_id = ?", path, user_id)
      .has_value();
}

std::vector<records::PushSubscription> AccountRepo::push_subscriptions(const std::string& user_id) {
  return conn_.query_all<records::PushSubscription>(
      "SELECT id, kind, endpoint, device_label, created_at FROM push_subscriptions "
      "WHERE user_id = ? ORDER BY created_at, id",
      user_id);
}

int AccountRepo::push_subscription_count(const std::string& user_id) {
  return conn_.query_value<int>("SELECT count(*) FROM push_subscriptions WHERE user_id = ?", 0,
                                user_id);
}

std::optional<std::string> AccountRepo::push_subscription_id(const std::string& user_id,
                                                             const std::string& endpoint) {
  // Looks up by user and endpoint, so a caller can tell an already registered device from a new
  // one.
  return conn_.query_one<std::string>(
      "SELECT id FROM push_subscriptions WHERE user_id = ? AND endpoint = ?", user_id, endpoint);
}

void AccountRepo::insert_push_subscription(const std::string& user_id,
                                           const records::PushSubscription& s) {
  conn_.run(
      "INSERT INTO push_subscriptions (id, user_id, kind, endpoint, device_label, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      s.id, user_id, s.kind, s.endpoint, s.device_label, s.created_at);
}

void AccountRepo::update_push_subscription(const records::PushSubscription& s) {
  // Endpoint and user stay as they were; only kind, label and time change.
  conn_.run("UPDATE push_subscriptions SET kind = ?, device_label = ?, created_at = ? WHERE id = ?",
            s.kind, s.device_label, s.created_at, s.id);
}

bool AccountRepo::remove_push_subscription(const std::string& user_id, const std::string& id) {
  conn_.run("DELETE FROM push_subscriptions WHERE id = ? AND user_id = ?", id, user_id);
  // changes() counts the rows the delete touched: zero when the id is unknown or belongs to
  // another user.
  return conn_.changes() > 0;
}

}  // namespace quillara::repo
