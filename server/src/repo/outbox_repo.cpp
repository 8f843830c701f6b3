/*
 * Keeps outgoing mail as rows of the outbox table, lists them as OutboxMail values and can empty
 * the table.
 */
#include "repo/outbox_repo.hpp"

namespace quillara::repo {

void OutboxRepo::add(const std::string& to, const std::string& subject, const std::string& body,
                     const std::string& link, const std::string& now) {
  conn_.run("INSERT INTO outbox (to_address, subject, body, link, created_at) VALUES (?,?,?,?,?)",
            to, subject, body, link, now);
}

std::vector<OutboxMail> OutboxRepo::list(const std::optional<std::string>& to, int limit) {
  using Row =
      std::tuple<std::int64_t, std::string, std::string, std::string, std::string, std::string>;
  std::vector<OutboxMail> out;
  // When `to` is bound as NULL, the first test holds for every row. Otherwise only mail to that
  // address is kept. Results run highest id first.
  for (auto& [id, address, subject, body, link, created_at] :
       conn_.query_all<Row>("SELECT id, to_address, subject, body, link, created_at FROM outbox "
                            "WHERE (?1 IS NULL OR to_address = ?1) ORDER BY id DESC LIMIT ?2",
                            to, limit)) {
    // The body column fills the struct's text field.
    out.push_back({id, std::move(address), std::move(subject), std::move(body), std::move(link),
                   std::move(created_at)});
  }
  return out;
}

// Deletes every stored mail without a filter.
void OutboxRepo::clear() { conn_.exec("DELETE FROM outbox"); }

}  // namespace quillara::repo
