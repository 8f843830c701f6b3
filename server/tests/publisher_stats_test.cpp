// The publisher's analytics and AI figures, on a small publisher of its own worked out by hand.
#include <gtest/gtest.h>

#include "db/database.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;
using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;

// Builds a separate publisher, t-fix, with its own schools, books, learners, answers and AI calls
// at fixed offsets from today, so every figure the endpoints return can be counted by hand; SetUp
// writes straight into the database file and only then signs the owner in.
class PublisherStatsTest : public ::testing::Test {
 protected:
  TestServer server;
  // Noon of a UTC day: the 24-hour window reaches back into the day before.
  TimePoint today = std::chrono::floor<days>(test_epoch());
  // Bearer token of the fixture publisher's owner, set at the end of SetUp.
  std::string owner;

  void SetUp() override {
    // The clock is fixed at today 12:00 before any row is written, so every window is measured
    // from a known instant: an answer at today+10h is two hours old, while a call at today−1d+10h
    // is 26 hours old and falls outside the last day.
    server.clock().set(today + hours(12));
    db::Connection conn(server.data_dir() / "data" / "quillara.db");
    // Every fixture row shares this creation time, 100 days back, older than any window the tests
    // look at.
    const std::string created = to_iso(today - days(100));
    conn.exec(
        "INSERT INTO tenants (id, slug, name, kind, created_at) VALUES "
        "('t-fix', 'fix', 'Fixture Press', 'publisher', '" +
        created +
        "'),"
        "('t-s1', 's1', 'School One', 'school', '" +
        created +
        "'),"
        "('t-s2', 's2', 'School Two', 'school', '" +
        created + "');");
    // The demo password's hash, so the owner signs in like any demo account.
    conn.exec(
        "INSERT INTO users (id, email, display_name, password_hash, created_at) SELECT 'u-fix', "
        "'fix@example.test', 'Fiona Fixture', password_hash, created_at FROM users WHERE id = "
        "'u-publisher';");
    // Five learners; the tests never sign them in, they only own enrolments and answers.
    for (const char* id : {"u-a", "u-b", "u-c", "u-d", "u-e"}) {
      conn.run(
          "INSERT INTO users (id, email, display_name, password_hash, created_at) "
          "VALUES (?, ?, ?, 'x', ?)",
          std::string(id), std::string(id) + "@example.test", std::string(id), created);
    }
    // Only u-fix gets a membership row, as owner of t-fix.
    conn.exec(
        "INSERT INTO memberships (user_id, tenant_id, role, since) VALUES ('u-fix', "
        "'t-fix', 'publisher_owner', '" +
        created + "');");
    // bk-fa is published, with two chapters holding one and two pages; its quiz questions sit on
    // fa-p2 (chapter 1, page 2) and fa-p3, which is where hard_questions gets chapter_order 1 and
    // page_order 2. bk-fb is an empty draft that must still appear in the book list.
    conn.exec(
        "INSERT INTO books (id, tenant_id, title_json, status, created_at, updated_at) VALUES "
        "('bk-fa', 't-fix', '{\"en\":\"Fixture A\"}', 'published', '" +
        to_iso(today - days(90)) + "', '" + created +
        "'), ('bk-fb', 't-fix', '{\"en\":\"Fixture B\"}', 'draft', '" + to_iso(today - days(80)) +
        "', '" + created +
        "');"
        "INSERT INTO chapters (id, book_id, ord, title_json) VALUES "
        "('fa-c1', 'bk-fa', 1, '{\"en\":\"Waves\"}'), ('fa-c2', 'bk-fa', 2, '{\"en\":\"Tides\"}');"
        "INSERT INTO pages (id, chapter_id, ord) VALUES ('fa-p1', 'fa-c1', 1), "
        "('fa-p2', 'fa-c1', 2), ('fa-p3', 'fa-c2', 1);"
        "INSERT INTO components (id, page_id, ord, kind, payload_json) VALUES "
        "('q1', 'fa-p2', 1, 'quiz-mcq', '{\"stem\":{\"en\":\"<b>Which</b> wave?\"}}'),"
        "('q2', 'fa-p3', 1, 'quiz-mcq', '{\"stem\":{\"en\":\"When?\"}}');");
    // Licences: School One's is in force; School Two's has ended and a third is paused, so
    // neither counts (as on the licences page).
    conn.exec(
        "INSERT INTO tenants (id, slug, name, kind, created_at) VALUES ('t-s3', 's3', "
        "'School Three', 'school', '" +
        created + "');");
    // Only sl-1 is both active and within its dates; sl-2 ended yesterday and sl-3 is paused, so
    // seats_total comes to 10 and schools to 1.
    for (const auto& [id, school, status, until, seats] :
         std::vector<std::tuple<std::string, std::string, std::string, std::string, int>>{
             {"sl-1", "t-s1", "active", to_iso(today + days(200)), 10},
             {"sl-2", "t-s2", "active", to_iso(today - days(1)), 5},
             {"sl-3", "t-s3", "paused", to_iso(today + days(200)), 20}}) {
      conn.run(
          "INSERT INTO seat_licenses (id, publisher_tenant_id, school_tenant_id, book_id, "
          "status, valid_from, valid_until, seats_total, created_at) "
          "VALUES (?, 't-fix', ?, 'bk-fa', ?, ?, ?, ?, ?)",
          id, school, status, created, until, seats, created);
    }
    // Three school seats in two schools and one learner enrolled on their own.
    for (const auto& [user, school] :
         std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"u-a", "t-s1"}, {"u-b", "t-s1"}, {"u-c", "t-s2"}, {"u-d", std::nullopt}}) {
      // u-a and u-b sit in School One, u-c in School Two, and u-d has no school; seats_used is 2
      // because only School One's licence counts, while enrollments counts all 4.
      conn.run(
          "INSERT INTO enrollments (user_id, book_id, tenant_id, created_at) "
          "VALUES (?, 'bk-fa', ?, ?)",
          user, school, created);
    }
    // Topic and time are written explicitly, so the per-day, per-topic and per-question figures
    // follow from this table alone.
    struct Answer {
      const char* user;
      const char* component;
      const char* topic;
      bool correct;
      TimePoint at;
    };
    // Within 30 days: five answers by u-a and u-b, one of them correct, on three distinct days (3,
    // 2 and 0 days back).
    const std::vector<Answer> answers = {
        {"u-a", "q1", "Waves", true, today + hours(10)},
        {"u-a", "q1", "Waves", false, today + hours(9)},
        {"u-a", "q2", "Tides", false, today - days(2) + hours(9)},
        {"u-b", "q1", "Waves", false, today - days(3) + hours(9)},
        {"u-b", "q2", "Tides", false, today - days(3) + hours(10)},
        // Outside the 30-day window: counts for the learners, the topics and the questions.
        {"u-e", "q1", "Waves", true, today - days(40)},
    };
    for (const auto& a : answers) {
      conn.run(
          "INSERT INTO answers (user_id, book_id, component_id, correct, topic, at) "
          "VALUES (?, 'bk-fa', ?, ?, ?, ?)",
          std::string(a.user), std::string(a.component), a.correct, std::string(a.topic),
          to_iso(a.at));
    }
    // in and out may be empty; the token counts then have to be worked out from chars, which is
    // written to both chars_in and chars_out.
    struct Call {
      const char* agent;
      const char* model;
      const char* source;
      std::optional<long long> in, out;
      long long chars;
      TimePoint at;
    };
    // Only the first and third calls fall within 24 hours of noon; the 40-day-old call lies
    // outside 30 days as well.
    const std::vector<Call> calls = {
        {"wizard", "lumen-large", "model", 1000, 1000, 0, today + hours(11)},
        {"wizard", "lumen-large", "model", 3000, 1000, 0, today - days(1) + hours(10)},
        // Stored before token counts: 400 characters each way are 100 tokens.
        {"companion", "", "offline", std::nullopt, std::nullopt, 400,
         today + hours(11) + minutes(30)},
        {"companion", "lumen-mini", "model", 2'000'000, 1'000'000, 0, today - days(40)},
    };
    for (const auto& c : calls) {
      conn.run(
          "INSERT INTO ai_usage (user_id, tenant_id, agent, source, chars_in, chars_out, ok, "
          "at, model, input_tokens, output_tokens) VALUES ('u-fix', 't-fix', ?, ?, ?, ?, 1, "
          "?, ?, ?, ?)",
          std::string(c.agent), std::string(c.source), c.chars, c.chars, to_iso(c.at),
          std::string(c.model), c.in, c.out);
    }
    owner = server.login("fix@example.test");
  }
};

// learners is 5: the four enrolled (u-a to u-d) plus u-e, who only answered 40 days ago;
// learners_30d is 2, u-a and u-b.
TEST_F(PublisherStatsTest, AnalyticsFiguresOfOneWorkspace) {
  const auto r = server.get("/api/publisher/analytics", owner);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json["totals"], (json{{"learners", 5},
                                    {"learners_30d", 2},
                                    {"answers_30d", 5},
                                    {"correct_30d", 1},
                                    {"enrollments", 4},
                                    {"seats_used", 2},
                                    {"seats_total", 10},
                                    {"schools", 1}}));
  // The day key is the first 10 characters of the ISO time, its YYYY-MM-DD date.
  const auto day = [&](int back) { return to_iso(today - days(back)).substr(0, 10); };
  // Days without answers are left out and the 40-day-old answer lies before the window, so only
  // days 3, 2 and 0 appear, oldest first; weak topics come lowest score first, and q1's four
  // attempts (u-a twice, u-b, u-e) include the old answer, its stem keeping its markup.
  EXPECT_EQ(r.json["daily"],
            (json{{{"day", day(3)}, {"answers", 2}, {"correct", 0}, {"learners", 1}},
                  {{"day", day(2)}, {"answers", 1}, {"correct", 0}, {"learners", 1}},
                  {{"day", day(0)}, {"answers", 2}, {"correct", 1}, {"learners", 1}}}));
  // Per learner first: Waves is 1/2, 0 and 1 → 0.5 over three learners.
  EXPECT_EQ(
      r.json["weak_topics"],
      (json{{{"topic", "Tides"}, {"book_id", "bk-fa"}, {"avg_score", 0.0}, {"learner_count", 2}},
            {{"topic", "Waves"}, {"book_id", "bk-fa"}, {"avg_score", 0.5}, {"learner_count", 3}}}));
  // q2 has only two answers and is not listed.
  EXPECT_EQ(r.json["hard_questions"], (json{{{"component_id", "q1"},
                                             {"book_id", "bk-fa"},
                                             {"page_id", "fa-p2"},
                                             {"stem", {{"en", "<b>Which</b> wave?"}}},
                                             {"book_title", {{"en", "Fixture A"}}},
                                             {"chapter_order", 1},
                                             {"page_order", 2},
                                             {"attempts", 4},
                                             {"correct", 2}}}));
  // Book figures are not limited to 30 days: 6 answers, 2 of them correct (u-a today and u-e); the
  // draft bk-fb is listed with zeros.
  EXPECT_EQ(r.json["books"], (json{{{"book_id", "bk-fa"},
                                    {"title", {{"en", "Fixture A"}}},
                                    {"status", "published"},
                                    {"learners", 5},
                                    {"answers", 6},
                                    {"correct", 2},
                                    {"enrollments", 4}},
                                   {{"book_id", "bk-fb"},
                                    {"title", {{"en", "Fixture B"}}},
                                    {"status", "draft"},
                                    {"learners", 0},
                                    {"answers", 0},
                                    {"correct", 0},
                                    {"enrollments", 0}}}));

  // Filtering to bk-fb narrows every figure to that book: no learners, no daily rows, one entry in
  // books.
  const auto one = server.get("/api/publisher/analytics?book_id=bk-fb", owner);
  ASSERT_EQ(one.status, 200);
  EXPECT_EQ(one.json["totals"]["learners"], 0);
  EXPECT_EQ(one.json["totals"]["enrollments"], 0);
  EXPECT_TRUE(one.json["daily"].empty());
  EXPECT_EQ(one.json["books"].size(), 1u);
  // Another publisher's book, and callers outside a publisher's team.
  EXPECT_EQ(server.get("/api/publisher/analytics?book_id=bk-light", owner).status, 404);
  // A learner is refused analytics, and a teacher is refused AI usage.
  EXPECT_EQ(server.get("/api/publisher/analytics", server.login(demo("learner"))).status, 403);
  EXPECT_EQ(server.get("/api/publisher/ai-usage", server.login(demo("teacher"))).status, 403);
}

// The figures are kept as running totals beside the answers: a learner answering in two books
// on one day is still one learner of the workspace that day, and answers deleted with an account
// leave the figures as if they had never been given.
TEST_F(PublisherStatsTest, FiguresFollowAnswersAddedAndDeleted) {
  // Rows are written straight into answers, bypassing the API, so the figures must follow the
  // table itself.
  db::Connection conn(server.data_dir() / "data" / "quillara.db");
  conn.run(
      "INSERT INTO answers (user_id, book_id, component_id, correct, topic, at) "
      "VALUES ('u-a', 'bk-fb', 'q9', 1, 'Rain', ?)",
      to_iso(today + hours(11)));
  const auto day = [&](int back) { return to_iso(today - days(back)).substr(0, 10); };
  auto r = server.get("/api/publisher/analytics", owner);
  ASSERT_EQ(r.status, 200) << r.body;
  // Today now has 3 answers (2 in bk-fa, 1 in bk-fb), 2 of them correct, but still 1 learner,
  // since u-a counts once across both books.
  EXPECT_EQ(r.json["daily"].back(),
            (json{{"day", day(0)}, {"answers", 3}, {"correct", 2}, {"learners", 1}}));
  EXPECT_EQ(r.json["totals"]["learners_30d"], 2);
  // bk-fb gains one learner, u-a, through an answer alone, with no enrolment.
  EXPECT_EQ(server.get("/api/publisher/analytics?book_id=bk-fb", owner).json["totals"]["learners"],
            1);

  // What deleting u-a's account does to the answers.
  conn.run("DELETE FROM answers WHERE user_id = 'u-a'");
  r = server.get("/api/publisher/analytics", owner);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json["totals"]["learners"], 5);  // u-a is still enrolled
  // Only u-b is left within 30 days: 2 answers, none correct, both on day 3.
  EXPECT_EQ(r.json["totals"]["learners_30d"], 1);
  EXPECT_EQ(r.json["totals"]["answers_30d"], 2);
  EXPECT_EQ(r.json["totals"]["correct_30d"], 0);
  EXPECT_EQ(r.json["daily"],
            (json{{{"day", day(3)}, {"answers", 2}, {"correct", 0}, {"learners", 1}}}));
  // u-e's old answer keeps Waves at 0.5, now over u-b and u-e; Tides keeps only u-b.
  EXPECT_EQ(
      r.json["weak_topics"],
      (json{{{"topic", "Tides"}, {"book_id", "bk-fa"}, {"avg_score", 0.0}, {"learner_count", 1}},
            {{"topic", "Waves"}, {"book_id", "bk-fa"}, {"avg_score", 0.5}, {"learner_count", 2}}}));
  // q1 is down to two answers.
  EXPECT_TRUE(r.json["hard_questions"].empty());
  // bk-fa keeps u-b's two wrong answers and u-e's correct one (3 answers, 1 correct), and bk-fb's
  // only answer went with u-a.
  EXPECT_EQ(r.json["books"][0]["answers"], 3);
  EXPECT_EQ(r.json["books"][0]["correct"], 1);
  EXPECT_EQ(r.json["books"][1]["learners"], 0);
  EXPECT_EQ(r.json["books"][1]["answers"], 0);
}

TEST_F(PublisherStatsTest, AiUsagePricedPerModel) {
  const auto r = server.get("/api/publisher/ai-usage", owner);
  ASSERT_EQ(r.status, 200) << r.body;
  // The wizard call at 11:00 and the offline call at 11:30; the other wizard call is 26 hours old.
  EXPECT_EQ(r.json["last_24h"], (json{{"calls", 2}}));
  // lumen-large at 250 and 1,000 cents per million: 1.25 + 1.75 cents; offline work is free.
  EXPECT_EQ(
      r.json["last_30d"],
      (json{{"calls", 3}, {"input_tokens", 4100}, {"output_tokens", 2100}, {"cost_cents", 3}}));
  const auto day = [&](int back) { return to_iso(today - days(back)).substr(0, 10); };
  // Day 1 holds the 1.75-cent call, shown as 2; day 0 holds the 1.25-cent call plus the free
  // offline one, shown as 1.
  EXPECT_EQ(r.json["daily"], (json{{{"day", day(1)}, {"calls", 1}, {"cost_cents", 2}},
                                   {{"day", day(0)}, {"calls", 2}, {"cost_cents", 1}}}));
  // Within 30 days the companion has only its offline call, because its lumen-mini call is 40 days
  // old.
  EXPECT_EQ(r.json["by_agent"], (json{{{"agent", "wizard"}, {"calls", 2}, {"cost_cents", 3}},
                                      {{"agent", "companion"}, {"calls", 1}, {"cost_cents", 0}}}));
  // The offline call has an empty model and is grouped under its source, with 100 tokens each way
  // worked out from 400 characters.
  EXPECT_EQ(r.json["by_model"], (json{{{"model", "lumen-large"},
                                       {"calls", 2},
                                       {"input_tokens", 4000},
                                       {"output_tokens", 2000},
                                       {"cost_cents", 3}},
                                      {{"model", "offline"},
                                       {"calls", 1},
                                       {"input_tokens", 100},
                                       {"output_tokens", 100},
                                       {"cost_cents", 0}}}));
  // recent is not limited to 30 days: all four calls, newest first, so [0] is the 11:30 offline
  // call and [3] the 40-day-old lumen-mini call, priced at 90 cents for 2,000,000 tokens in and
  // 1,000,000 out.
  ASSERT_EQ(r.json["recent"].size(), 4u);
  EXPECT_EQ(r.json["recent"][0]["model"], "offline");
  EXPECT_EQ(r.json["recent"][0]["user_name"], "Fiona Fixture");
  EXPECT_EQ(r.json["recent"][3]["cost_cents"], 90);

  // Every fixture call belongs to u-fix, so the owner's own 30-day figures equal the workspace's.
  EXPECT_EQ(
      server.get("/api/me/ai-usage", owner).json,
      (json{{"calls", 3}, {"input_tokens", 4100}, {"output_tokens", 2100}, {"cost_cents", 3}}));
}

}  // namespace
}  // namespace quillara::testing
