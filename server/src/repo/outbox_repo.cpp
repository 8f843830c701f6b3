#include "repo/outbox_repo.hpp"

namespace quillara::repo {

void OutboxRepo::add(const std::string& to, const std::string& subject, const std::string& body,
                     const std::string& link, const std::string& now) {
  conn_.run("INSERT INTO outbox (to_address, subject, body, link, created_at) VALUES (?,?,?,?,?)",
            to, subject, body, link, now);
}

nlohmann::json OutboxRepo::list(const std::optional<std::string>& to, int limit) {
  auto st = conn_.prepare(
      "SELECT id, to_address, subject, body, link, created_at FROM outbox "
      "WHERE (?1 IS NULL OR to_address = ?1) ORDER BY id DESC LIMIT ?2");
  st->bind(1, to).bind(2, limit);
  auto out = nlohmann::json::array();
  while (st->step()) {
    out.push_back({{"id", st->int64(0)},
                   {"to", st->text(1)},
                   {"subject", st->text(2)},
                   {"text", st->text(3)},
                   {"link", st->text(4)},
                   {"created_at", st->text(5)}});
  }
  return out;
}

void OutboxRepo::clear() { conn_.exec("DELETE FROM outbox"); }

}  // namespace quillara::repo
