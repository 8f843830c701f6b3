#include "service/message_service.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "core/ids.hpp"
#include "core/shared_rules.hpp"
#include "http/errors.hpp"

namespace quillara::service {

using nlohmann::json;

namespace {

// Each row: a connected person and the role they have towards the caller (?1).
constexpr const char* kContactsSql = R"(
SELECT m.learner_id, 'learner' FROM classes c JOIN class_members m ON m.class_id = c.id
  WHERE c.teacher_id = ?1
UNION SELECT c.teacher_id, 'teacher' FROM classes c JOIN class_members m ON m.class_id = c.id
  WHERE m.learner_id = ?1
UNION SELECT l.learner_id, 'learner' FROM learner_links l WHERE l.guardian_id = ?1
UNION SELECT l.guardian_id, l.kind FROM learner_links l WHERE l.learner_id = ?1
UNION SELECT l.guardian_id, l.kind FROM classes c JOIN class_members m ON m.class_id = c.id
  JOIN learner_links l ON l.learner_id = m.learner_id WHERE c.teacher_id = ?1
UNION SELECT c.teacher_id, 'teacher' FROM learner_links l
  JOIN class_members m ON m.learner_id = l.learner_id JOIN classes c ON c.id = m.class_id
  WHERE l.guardian_id = ?1
UNION SELECT o.guardian_id, o.kind FROM learner_links l JOIN learner_links o
  ON o.learner_id = l.learner_id WHERE l.guardian_id = ?1
)";

// Contact id → role, the caller left out.
std::map<std::string, std::string> contact_roles(db::Connection& conn, const std::string& user) {
  auto st = conn.prepare(kContactsSql);
  st->bind_all(user);
  std::map<std::string, std::string> out;
  while (st->step()) {
    if (st->text(0) != user) {
      out.try_emplace(st->text(0), st->text(1));
    }
  }
  return out;
}

bool is_member(db::Connection& conn, const std::string& conversation, const std::string& user) {
  auto st =
      conn.prepare("SELECT 1 FROM conversation_members WHERE conversation_id = ? AND user_id = ?");
  st->bind_all(conversation, user);
  return st->step();
}

json message_json(db::Statement& st) {
  return {{"id", std::to_string(st.int64(0))},
          {"author_id", st.text(1)},
          {"author_name", st.text(2)},
          {"body", st.text(3)},
          {"sent_at", st.text(4)}};
}

}  // namespace

json MessageService::contacts(const Principal& who) {
  auto conn = db_.acquire();
  const auto roles = contact_roles(*conn, who.user_id);
  json out = json::array();
  for (const auto& [id, role] : roles) {
    auto one = conn->prepare("SELECT display_name FROM users WHERE id = ?");
    one->bind_all(id);
    if (one->step()) {
      out.push_back({{"id", id}, {"display_name", one->text(0)}, {"role", role}});
    }
  }
  std::sort(out.begin(), out.end(), [](const json& a, const json& b) {
    return a["display_name"].get<std::string>() < b["display_name"].get<std::string>();
  });
  return out;
}

json MessageService::conversations(const Principal& who) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  auto st = conn->prepare(R"(
SELECT c.id, c.kind, c.title, c.created_by, c.created_at, c.last_message_at,
  (SELECT COUNT(*) FROM messages m WHERE m.conversation_id = c.id AND m.id > me.last_read_id
     AND m.author_id <> me.user_id),
  (SELECT body FROM messages m WHERE m.conversation_id = c.id ORDER BY m.id DESC LIMIT 1)
FROM conversation_members me JOIN conversations c ON c.id = me.conversation_id
WHERE me.user_id = ?
ORDER BY COALESCE(c.last_message_at, c.created_at) DESC, c.id)");
  st->bind_all(who.user_id);
  json out = json::array();
  while (st->step()) {
    json c = {{"id", st->text(0)},
              {"kind", st->text(1)},
              {"title", st->is_null(2) ? json(nullptr) : json(st->text(2))},
              {"created_by", st->text(3)},
              {"created_at", st->text(4)},
              {"last_message_at", st->is_null(5) ? json(nullptr) : json(st->text(5))},
              {"unread_count", st->int64(6)},
              {"last_body", st->is_null(7) ? json(nullptr) : json(st->text(7))},
              {"members", json::array()}};
    auto m = conn->prepare(
        "SELECT u.id, u.display_name FROM conversation_members m JOIN users u ON u.id = m.user_id "
        "WHERE m.conversation_id = ? AND m.user_id <> ? ORDER BY u.display_name");
    m->bind_all(c["id"].get<std::string>(), who.user_id);
    while (m->step()) {
      c["members"].push_back({{"id", m->text(0)}, {"name", m->text(1)}});
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::pair<json, bool> MessageService::create(const Principal& who, const http::Body& body) {
  const auto found = body.json().find("participant_ids");
  const json* ids = found == body.json().end() ? nullptr : &*found;
  if (ids == nullptr || !ids->is_array() || ids->empty() || ids->size() > 50) {
    throw http::bad_request("Field 'participant_ids' needs 1 to 50 people.");
  }
  std::set<std::string> people;
  for (const auto& id : *ids) {
    if (!id.is_string()) {
      throw http::bad_request("Field 'participant_ids' holds user ids.");
    }
    people.insert(id.get<std::string>());
  }
  people.erase(who.user_id);
  if (people.empty()) {
    throw http::bad_request("Field 'participant_ids' names nobody else.");
  }
  auto title = body.trimmed_text("title", 120);
  if (title && title->empty()) {
    title.reset();
  }

  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  const auto roles = contact_roles(*conn, who.user_id);
  for (const auto& id : people) {
    if (!roles.contains(id)) {
      throw http::ApiError(403, "not_a_contact", "You can only write to people you know here.");
    }
  }
  const bool direct = people.size() == 1 && !title;
  if (direct) {
    auto st = conn->prepare(R"(
SELECT c.id FROM conversations c
  JOIN conversation_members a ON a.conversation_id = c.id AND a.user_id = ?1
  JOIN conversation_members b ON b.conversation_id = c.id AND b.user_id = ?2
WHERE c.kind = 'direct' LIMIT 1)");
    st->bind_all(who.user_id, *people.begin());
    if (st->step()) {
      return {json{{"id", st->text(0)}}, false};
    }
  }
  const std::string id = ids::make(ids::kConversation);
  conn->run(
      "INSERT INTO conversations (id, kind, title, created_by, created_at) VALUES (?, ?, ?, ?, ?)",
      id, direct ? "direct" : "group", title, who.user_id, to_iso(clock_.now()));
  people.insert(who.user_id);
  for (const auto& member : people) {
    conn->run("INSERT INTO conversation_members (conversation_id, user_id) VALUES (?, ?)", id,
              member);
  }
  tx.commit();
  return {json{{"id", id}}, true};
}

json MessageService::messages(const Principal& who, const std::string& conversation_id,
                              std::optional<long long> since_id, int limit) {
  limit = std::clamp(limit, 1, kMaxPage);
  auto conn = db_.acquire();
  json out = json::array();
  {
    db::Transaction tx(*conn, db::Transaction::Kind::kRead);
    if (!is_member(*conn, conversation_id, who.user_id)) {
      throw http::not_found("No such conversation.");
    }
    const char* sql =
        since_id
            ? "SELECT m.id, m.author_id, u.display_name, m.body, m.sent_at FROM messages m "
              "JOIN users u ON u.id = m.author_id WHERE m.conversation_id = ?1 AND m.id > ?2 "
              "ORDER BY m.id LIMIT ?3"
            : "SELECT * FROM (SELECT m.id, m.author_id, u.display_name, m.body, m.sent_at "
              "FROM messages m JOIN users u ON u.id = m.author_id WHERE m.conversation_id = ?1 "
              "ORDER BY m.id DESC LIMIT ?3) ORDER BY 1";
    auto st = conn->prepare(sql);
    st->bind(1, conversation_id);
    st->bind(2, since_id.value_or(0));
    st->bind(3, since_id ? kMaxPage : limit);
    while (st->step()) {
      out.push_back(message_json(*st));
    }
    tx.commit();
  }
  if (!out.empty()) {
    conn->run(
        "UPDATE conversation_members SET last_read_id = MAX(last_read_id, ?) "
        "WHERE conversation_id = ? AND user_id = ?",
        std::stoll(out.back()["id"].get<std::string>()), conversation_id, who.user_id);
  }
  return out;
}

json MessageService::send(const Principal& who, const std::string& conversation_id,
                          const http::Body& body) {
  auto text = body.trimmed_text("body", shared_rules().message_body_max);
  if (!text || text->empty()) {
    throw http::bad_request("Field 'body' is required.");
  }
  auto conn = db_.acquire();
  {
    db::Transaction tx(*conn, db::Transaction::Kind::kRead);
    if (!is_member(*conn, conversation_id, who.user_id)) {
      throw http::not_found("No such conversation.");
    }
  }
  if (!sends_.try_record(who.user_id)) {
    http::ApiError e(429, "too_many_messages", "You are sending too fast. Wait a moment.");
    e.headers.emplace_back("Retry-After", std::to_string(sends_.retry_after_seconds(who.user_id)));
    throw e;
  }
  db::Transaction tx(*conn);
  const std::string now = to_iso(clock_.now());
  conn->run("INSERT INTO messages (conversation_id, author_id, body, sent_at) VALUES (?, ?, ?, ?)",
            conversation_id, who.user_id, *text, now);
  const auto id = conn->last_insert_rowid();
  conn->run("UPDATE conversations SET last_message_at = ? WHERE id = ?", now, conversation_id);
  conn->run(
      "UPDATE conversation_members SET last_read_id = ? WHERE conversation_id = ? AND user_id = ?",
      id, conversation_id, who.user_id);
  auto st = conn->prepare(
      "SELECT m.id, m.author_id, u.display_name, m.body, m.sent_at FROM messages m "
      "JOIN users u ON u.id = m.author_id WHERE m.id = ?");
  st->bind_all(id);
  st->step();
  json out = message_json(*st);
  tx.commit();
  return out;
}

}  // namespace quillara::service
