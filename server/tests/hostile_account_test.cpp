// Deleting an account as the people around it see it: their conversations stay, the leaver's
// words and figures go, and the copy of one's data holds the figures kept about them.
#include <gtest/gtest.h>

#include "db/database.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

// Each test gets its own TestServer. The helpers open its database file directly, so rows the API
// no longer shows can still be counted.
class DeletionTest : public ::testing::Test {
 protected:
  TestServer server;

  db::Connection database() { return db::Connection(server.data_dir() / "data" / "quillara.db"); }

  // Deletion is confirmed with the account's password in the body. The demo accounts used here all
  // share that password.
  Response remove(const std::string& token) {
    return server.request("DELETE", "/api/me", json{{"password", "quillara-demo"}}.dump(), token);
  }

  // Runs a query with one bound text argument and returns the first column of its first row. A
  // query that yields no row is recorded as a test failure.
  std::int64_t count(const std::string& sql, const std::string& arg) {
    auto conn = database();
    auto st = conn.prepare(sql);
    st->bind_all(arg);
    EXPECT_TRUE(st->step());
    return st->int64(0);
  }
};

TEST_F(DeletionTest, OthersKeepTheirConversationsWithoutTheLeaversMessages) {
  const auto learner = server.login(demo("learner"));
  const auto teacher = server.login(demo("teacher"));
  // The leaver starts a group conversation and both write in it.
  const auto made = server.post(
      "/api/conversations", {{"participant_ids", {"u-teacher"}}, {"title", "Homework"}}, learner);
  ASSERT_EQ(made.status, 201) << made.body;
  const std::string id = made.json["id"];
  ASSERT_EQ(
      server.post("/api/conversations/" + id + "/messages", {{"body", "from the leaver"}}, learner)
          .status,
      201);
  ASSERT_EQ(
      server.post("/api/conversations/" + id + "/messages", {{"body", "from the teacher"}}, teacher)
          .status,
      201);
  // Taken before deletion, so the later check shows the teacher still sees every conversation,
  // including the group one the leaver started.
  const auto seeded_before = server.get("/api/conversations", teacher).json.size();

  ASSERT_EQ(remove(learner).status, 200);

  const auto list = server.get("/api/conversations", teacher);
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.json.size(), seeded_before) << list.body;
  const auto messages = server.get("/api/conversations/" + id + "/messages", teacher);
  ASSERT_EQ(messages.status, 200) << messages.body;
  ASSERT_EQ(messages.json.size(), 1u) << messages.body;
  EXPECT_EQ(messages.json[0]["body"], "from the teacher");
  // The database is checked as well, so neither the leaver's messages nor their membership rows
  // survive out of sight of the API.
  EXPECT_EQ(count("SELECT count(*) FROM messages WHERE author_id = ?", "u-learner"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM conversation_members WHERE user_id = ?", "u-learner"), 0);
}

TEST_F(DeletionTest, RunningTotalsForgetTheLeaverAndStayEqualToTheAnswers) {
  // The seed must give this reader answers, or the totals checked below would hold without proving
  // anything.
  ASSERT_GT(count("SELECT count(*) FROM answers WHERE user_id = ?", "u-reader1"), 0);
  const auto reader = server.login(demo("reader1"));
  const auto exported = server.get("/api/me/export", reader);
  ASSERT_EQ(exported.status, 200);
  // The export must list rows about the reader under a "table.user_id" key for each of the three
  // running-total tables.
  for (const char* kind : {"answer_scope_learners.user_id", "answer_scope_day_learners.user_id",
                           "answer_topic_learners.user_id"}) {
    EXPECT_FALSE(exported.json["records"].value(kind, json::array()).empty()) << kind;
  }

  ASSERT_EQ(remove(reader).status, 200);

  for (const char* table :
       {"answer_scope_learners", "answer_scope_day_learners", "answer_topic_learners"}) {
    EXPECT_EQ(
        count(std::string("SELECT count(*) FROM ") + table + " WHERE user_id = ?", "u-reader1"), 0)
        << table;
  }
  // The publisher's figures are those of the answers that remain.
  EXPECT_EQ(count("SELECT (SELECT COALESCE(SUM(answers), 0) FROM answer_scope_days "
                  "WHERE scope LIKE 'b:%') - (SELECT count(*) FROM answers) + length(?) - 1",
                  "x"),
            0);
  // Two totals must equal the answer rows that remain: the per-day totals for scopes starting with
  // b: and the per-question totals. The helper binds exactly one argument, so length(?) - 1 with
  // "x" adds zero.
  EXPECT_EQ(count("SELECT (SELECT COALESCE(SUM(answers), 0) FROM answer_questions) - "
                  "(SELECT count(*) FROM answers) + length(?) - 1",
                  "x"),
            0);
  const auto publisher = server.login(demo("publisher"));
  const auto figures = server.get("/api/publisher/analytics", publisher);
  ASSERT_EQ(figures.status, 200);
  // The analytics learner count must equal the distinct users who answered or enrolled in the
  // tenant's books. The tenant is bound once and written literally once in the query.
  EXPECT_EQ(figures.json["totals"]["learners"].get<int>(),
            count("SELECT count(DISTINCT user_id) FROM (SELECT user_id FROM answers a JOIN books "
                  "b ON b.id = a.book_id WHERE b.tenant_id = ? UNION SELECT e.user_id FROM "
                  "enrollments e JOIN books b ON b.id = e.book_id WHERE b.tenant_id = 't-inkwell')",
                  "t-inkwell"));
}

}  // namespace
}  // namespace quillara::testing
