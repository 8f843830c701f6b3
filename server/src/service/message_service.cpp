/*
 * Serves the messaging endpoints: a user's contacts, conversations, new conversations, message
 * pages and sending. Each call acquires its own connection, and every method but contacts checks
 * membership or contacts through MessageRepo before touching conversations. Contacts come from the
 * repo's connections with the caller removed, and conversation creation accepts only those people.
 * Sending also passes the shared `sends_` rate limiter, after the membership check.
 */
#include "service/message_service.hpp"

#include <algorithm>
#include <map>

#include "core/ids.hpp"
#include "http/errors.hpp"
#include "repo/message_repo.hpp"

namespace quillara::service {

namespace {

// Contact id → role, the caller left out.
std::map<std::string, std::string> contact_roles(repo::MessageRepo& repo, const std::string& user) {
  std::map<std::string, std::string> out;
  for (auto& [id, role] : repo.connections(user)) {
    if (id != user) {
      // try_emplace keeps the first role when the same contact appears more than once.
      out.try_emplace(std::move(id), std::move(role));
    }
  }
  return out;
}

}  // namespace

std::vector<records::Contact> MessageService::contacts(const Principal& who) {
  auto conn = db_.acquire();
  repo::MessageRepo repo(*conn);
  std::vector<records::Contact> out;
  for (const auto& [id, role] : contact_roles(repo, who.user_id)) {
    // Contacts without a display name are left out.
    if (auto name = repo.display_name(id)) {
      out.push_back({id, std::move(*name), role});
    }
  }
  std::sort(out.begin(), out.end(),
            [](const auto& a, const auto& b) { return a.display_name < b.display_name; });
  return out;
}

std::vector<records::Conversation> MessageService::conversations(const Principal& who) {
  auto conn = db_.acquire();
  // The list and every member list are read within one read transaction.
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  repo::MessageRepo repo(*conn);
  auto out = repo.conversations(who.user_id);
  for (auto& c : out) {
    c.members = repo.members(c.id, who.user_id);
  }
  return out;
}

records::ConversationRef MessageService::create(const Principal& who,
                                                const records::NewConversation& request) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::MessageRepo repo(*conn);
  const auto roles = contact_roles(repo, who.user_id);
  // One unknown participant fails the whole request with 403 before anything is written; the
  // caller is never in `roles`, so naming oneself fails too.
  for (const auto& id : request.participant_ids) {
    if (!roles.contains(id)) {
      throw http::ApiError(403, "not_a_contact", "You can only write to people you know here.");
    }
  }
  // Exactly one participant and no title, e.g. {B}, reuses an existing direct conversation with B
  // and reports it as not newly created.
  const bool direct = request.participant_ids.size() == 1 && !request.title;
  if (direct) {
    if (auto existing = repo.direct_between(who.user_id, *request.participant_ids.begin())) {
      return {std::move(*existing), false};
    }
  }
  const std::string id = ids::make(ids::kConversation);
  repo.create(id, direct ? "direct" : "group", request.title, who.user_id, to_iso(clock_.now()));
  auto members = request.participant_ids;
  members.insert(who.user_id);
  for (const auto& member : members) {
    repo.add_member(id, member);
  }
  tx.commit();
  return {id, true};
}

std::vector<records::Message> MessageService::messages(const Principal& who,
                                                       const std::string& conversation_id,
                                                       const records::MessagePage& page) {
  // Out-of-range limits are pulled into 1..kMaxMessagePage, e.g. 0 becomes 1.
  const int limit = std::clamp(page.limit, 1, records::kMaxMessagePage);
  auto conn = db_.acquire();
  repo::MessageRepo repo(*conn);
  std::vector<records::Message> out;
  {
    db::Transaction tx(*conn, db::Transaction::Kind::kRead);
    if (!repo.is_member(conversation_id, who.user_id)) {
      throw http::not_found("No such conversation.");
    }
    // With `since_id` the page limit is ignored and up to kMaxMessagePage newer messages come
    // back.
    out = page.since_id ? repo.after(conversation_id, *page.since_id, records::kMaxMessagePage)
                        : repo.latest(conversation_id, limit);
    tx.commit();
  }
  if (!out.empty()) {
    // Runs after the read transaction ends and marks read up to the last message returned; an
    // empty page marks nothing.
    repo.mark_read(conversation_id, who.user_id, out.back().id);
  }
  return out;
}

records::Message MessageService::send(const Principal& who, const std::string& conversation_id,
                                      const records::NewMessage& message) {
  auto conn = db_.acquire();
  repo::MessageRepo repo(*conn);
  {
    db::Transaction tx(*conn, db::Transaction::Kind::kRead);
    if (!repo.is_member(conversation_id, who.user_id)) {
      throw http::not_found("No such conversation.");
    }
  }
  // Only members reach the limiter, so non-members get 404 and never spend sending budget.
  if (!sends_.try_record(who.user_id)) {
    http::ApiError e(429, "too_many_messages", "You are sending too fast. Wait a moment.");
    e.headers.emplace_back("Retry-After", std::to_string(sends_.retry_after_seconds(who.user_id)));
    throw e;
  }
  db::Transaction tx(*conn);
  const auto id =
      repo.add_message(conversation_id, who.user_id, message.body, to_iso(clock_.now()));
  // The sender's own message counts as read for them.
  repo.set_read(conversation_id, who.user_id, id);
  auto out = repo.message(id);
  tx.commit();
  return *out;
}

}  // namespace quillara::service
