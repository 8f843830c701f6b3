/*
 * Handles conversations between people connected through classes and learner links.
 * kConnectionsSql lists whom a user can reach and in what role. add_message also moves the
 * conversation's last_message_at, which orders conversations(). Read state is one last_read_id per
 * member: unread counts messages above it by others, mark_read only raises it, and set_read can
 * put it anywhere.
 */
#include "repo/message_repo.hpp"

namespace quillara::repo {

namespace {

// Each row: a connected person and the role they have towards the user (?1).
constexpr const char* kConnectionsSql = R"(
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

// The trailing space lets a WHERE be appended directly. The five columns are in the order
// records::Message is read.
constexpr const char* kMessageColumns =
    "SELECT m.id, m.author_id, u.display_name, m.body, m.sent_at FROM messages m "
    "JOIN users u ON u.id = m.author_id ";

}  // namespace

std::vector<std::tuple<std::string, std::string>> MessageRepo::connections(
    const std::string& user_id) {
  // The arms pair a teacher with class learners and a learner with teachers. They pair a guardian
  // with followed learners and a learner with guardians by link kind, link a teacher to guardians
  // of class learners and a guardian to teachers of linked learners, and join guardians of the
  // same learner. UNION removes duplicate pairs only, so one person can appear twice, for example
  // as both parent and coach.
  return conn_.query_all<std::tuple<std::string, std::string>>(kConnectionsSql, user_id);
}

std::optional<std::string> MessageRepo::display_name(const std::string& user_id) {
  return conn_.query_one<std::string>("SELECT display_name FROM users WHERE id = ?", user_id);
}

bool MessageRepo::is_member(const std::string& conversation_id, const std::string& user_id) {
  return conn_
      .query_one<int>(
          "SELECT 1 FROM conversation_members WHERE conversation_id = ? AND user_id = ?",
          conversation_id, user_id)
      .has_value();
}

std::vector<records::Conversation> MessageRepo::conversations(const std::string& user_id) {
  // Unread counts messages with an id above last_read_id that others wrote. Worked example:
  // last_read_id 10, with 11 and 13 from others and 12 of one's own, gives 2. The preview is the
  // highest-id body. Conversations without messages sort by created_at.
  return conn_.query_all<records::Conversation>(R"(
SELECT c.id, c.kind, c.title, c.created_by, c.created_at, c.last_message_at,
  (SELECT COUNT(*) FROM messages m WHERE m.conversation_id = c.id AND m.id > me.last_read_id
     AND m.author_id <> me.user_id),
  (SELECT body FROM messages m WHERE m.conversation_id = c.id ORDER BY m.id DESC LIMIT 1)
FROM conversation_members me JOIN conversations c ON c.id = me.conversation_id
WHERE me.user_id = ?
ORDER BY COALESCE(c.last_message_at, c.created_at) DESC, c.id)",
                                                user_id);
}

std::vector<records::ConversationMember> MessageRepo::members(const std::string& conversation_id,
                                                              const std::string& except_id) {
  // except_id leaves the caller out; members with equal names come in no set order.
  return conn_.query_all<records::ConversationMember>(
      "SELECT u.id, u.display_name FROM conversation_members m JOIN users u ON u.id = m.user_id "
      "WHERE m.conversation_id = ? AND m.user_id <> ? ORDER BY u.display_name",
      conversation_id, except_id);
}

std::optional<std::string> MessageRepo::direct_between(const std::string& a, const std::string& b) {
  // Finds a direct conversation that has both users as members; LIMIT 1 returns just one even if
  // several exist.
  return conn_.query_one<std::string>(R"(
SELECT c.id FROM conversations c
  JOIN conversation_members a ON a.conversation_id = c.id AND a.user_id = ?1
  JOIN conversation_members b ON b.conversation_id = c.id AND b.user_id = ?2
WHERE c.kind = 'direct' LIMIT 1)",
                                      a, b);
}

void MessageRepo::create(const std::string& id, const std::string& kind,
                         const std::optional<std::string>& title, const std::string& created_by,
                         const std::string& created_at) {
  // Only the conversation row is written; members are added with add_member.
  conn_.run(
      "INSERT INTO conversations (id, kind, title, created_by, created_at) VALUES (?, ?, ?, ?, ?)",
      id, kind, title, created_by, created_at);
}

void MessageRepo::add_member(const std::string& conversation_id, const std::string& user_id) {
  conn_.run("INSERT INTO conversation_members (conversation_id, user_id) VALUES (?, ?)",
            conversation_id, user_id);
}

std::vector<records::Message> MessageRepo::after(const std::string& conversation_id,
                                                 long long since_id, int limit) {
  // since_id is exclusive and results come oldest first, so passing the last id already seen pages
  // forward.
  return conn_.query_all<records::Message>(
      std::string(kMessageColumns) +
          "WHERE m.conversation_id = ? AND m.id > ? ORDER BY m.id LIMIT ?",
      conversation_id, since_id, limit);
}

std::vector<records::Message> MessageRepo::latest(const std::string& conversation_id, int limit) {
  // The inner query takes the newest `limit` by id, and the outer ORDER BY 1 (m.id) returns them
  // oldest first. Worked example: ids 1 to 50 with limit 20 give 31 to 50 ascending.
  return conn_.query_all<records::Message>(
      "SELECT * FROM (" + std::string(kMessageColumns) +
          "WHERE m.conversation_id = ? ORDER BY m.id DESC LIMIT ?) ORDER BY 1",
      conversation_id, limit);
}

std::optional<records::Message> MessageRepo::message(std::int64_t id) {
  return conn_.query_one<records::Message>(std::string(kMessageColumns) + "WHERE m.id = ?", id);
}

std::int64_t MessageRepo::add_message(const std::string& conversation_id,
                                      const std::string& author_id, const std::string& body,
                                      const std::string& now) {
  conn_.run("INSERT INTO messages (conversation_id, author_id, body, sent_at) VALUES (?, ?, ?, ?)",
            conversation_id, author_id, body, now);
  // Taken right after the INSERT so it is the new message's id.
  const auto id = conn_.last_insert_rowid();
  conn_.run("UPDATE conversations SET last_message_at = ? WHERE id = ?", now, conversation_id);
  return id;
}

void MessageRepo::mark_read(const std::string& conversation_id, const std::string& user_id,
                            std::int64_t message_id) {
  // MAX stops the marker from moving back, so a late call with an older id cannot make read
  // messages unread again.
  conn_.run(
      "UPDATE conversation_members SET last_read_id = MAX(last_read_id, ?) "
      "WHERE conversation_id = ? AND user_id = ?",
      message_id, conversation_id, user_id);
}

void MessageRepo::set_read(const std::string& conversation_id, const std::string& user_id,
                           std::int64_t message_id) {
  // Unlike mark_read, this can lower the marker and so bring messages back as unread.
  conn_.run(
      "UPDATE conversation_members SET last_read_id = ? WHERE conversation_id = ? AND user_id = ?",
      message_id, conversation_id, user_id);
}

}  // namespace quillara::repo
