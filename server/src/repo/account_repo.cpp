#include "repo/account_repo.hpp"

namespace quillara::repo {

namespace {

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
  auto st = conn_.prepare(
      "SELECT m.name, f.\"from\" FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
      "WHERE m.type = 'table' AND f.\"table\" = 'users' ORDER BY m.name, f.\"from\"");
  std::vector<UserReference> out;
  while (st->step()) {
    out.push_back({st->text(0), st->text(1)});
  }
  for (const auto& [table, column] : kUndeclared) {
    out.push_back({table, column});
  }
  return out;
}

std::unique_ptr<db::Statement> AccountRepo::select_rows(const UserReference& ref,
                                                        const std::string& user_id) {
  auto st =
      conn_.prepare("SELECT * FROM " + quoted(ref.table) + " WHERE " + quoted(ref.column) + " = ?");
  st->bind_all(user_id);
  return st;
}

void AccountRepo::delete_rows(const UserReference& ref, const std::string& user_id) {
  conn_.run("DELETE FROM " + quoted(ref.table) + " WHERE " + quoted(ref.column) + " = ?", user_id);
}

void AccountRepo::forget_address(const std::string& email) {
  conn_.run("DELETE FROM outbox WHERE to_address = ?", email);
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
  conn_.run(
      "UPDATE conversations SET last_message_at = (SELECT MAX(m.sent_at) FROM messages m "
      "WHERE m.conversation_id = conversations.id AND m.author_id <> ?1) "
      "WHERE id IN (SELECT conversation_id FROM conversation_members WHERE user_id = ?1)",
      user_id);
  conn_.run("DELETE FROM messages WHERE author_id = ?", user_id);
  conn_.run("DELETE FROM conversation_members WHERE user_id = ?", user_id);
}

}  // namespace quillara::repo
