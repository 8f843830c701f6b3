// Plain audio blocks stored before captions had their own field get them where they are shown.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "db/migrations.hpp"

namespace quillara::db {
namespace {

using nlohmann::json;

TEST(AudioCaptions, OlderPlainAudioBlocksMoveTheirCaptionWhereItIsShown) {
  Connection conn(":memory:");
  const auto& all = embedded_migrations();
  std::vector<Migration> before;
  for (const auto& m : all) {
    if (m.name < "022") {
      before.push_back(m);
    }
  }
  migrate(conn, before, "2026-01-01T00:00:00Z");
  conn.exec("PRAGMA foreign_keys = OFF");
  conn.exec(
      "INSERT INTO components (id, page_id, ord, kind, payload_json) VALUES "
      R"(('a1', 'p', 1, 'audio', '{"src":"/m/a.mp3","intro":{"en":"Clip 1"}}'),)"
      R"(('a2', 'p', 2, 'audio', '{"src":"/m/b.mp3","intro":"Old","caption":{"en":"Kept"}}'),)"
      R"(('l1', 'p', 3, 'quiz-listening', '{"src":"/m/c.mp3","intro":{"en":"Listen"}}'))");
  migrate(conn, all, "2026-01-02T00:00:00Z");
  const auto payload = [&conn](const char* id) {
    return json::parse(conn.query_value<std::string>(
        "SELECT payload_json FROM components WHERE id = ?", "null", id));
  };
  EXPECT_EQ(payload("a1"), json::parse(R"({"src":"/m/a.mp3","caption":{"en":"Clip 1"}})"));
  // A caption already written wins; a listening question keeps its instruction.
  EXPECT_EQ(payload("a2")["caption"], json({{"en", "Kept"}}));
  EXPECT_EQ(payload("l1")["intro"], json({{"en", "Listen"}}));
}

}  // namespace
}  // namespace quillara::db
