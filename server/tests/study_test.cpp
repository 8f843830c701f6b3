// Answers, mastery and the retention schedule, with the server's clock moved by hand.
#include <gtest/gtest.h>

#include "core/grading.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;
using std::chrono::hours;

// Each test gets a fresh server and a learner token. Members initialise in declaration order, so
// the server exists before login runs.
class StudyTest : public ::testing::Test {
 protected:
  TestServer server;
  std::string learner = server.login(demo("learner7"));

  // Answers right or wrong (with the given choice, or one of that kind).
  json answer(const std::string& component, bool correct, int chosen = -1) {
    // Without an explicit index, choice_for picks one whose correctness matches the request.
    // Either way the server's verdict must agree, and the reply is returned for the test to
    // inspect.
    if (chosen < 0) {
      chosen = choice_for(server, learner, "bk-light", component, correct);
    }
    const auto r = server.post(
        "/api/me/answers",
        {{"book_id", "bk-light"}, {"component_id", component}, {"chosen", {{"index", chosen}}}},
        learner);
    EXPECT_EQ(r.status, 201) << r.body;
    EXPECT_EQ(r.json["correct"], correct) << component << " choice " << chosen;
    return r.json;
  }
  // Moves the clock and signs in again (access tokens last 15 minutes).
  void move_to(TimePoint t) {
    server.clock().set(t);
    // The old token is dropped because a jump of hours leaves it expired.
    learner = server.login(demo("learner7"));
  }
  // Only open items unless the query asks for resolved ones too.
  json retention() { return server.get("/api/me/retention", learner).json; }
};

TEST_F(StudyTest, AnswersAreStoredWithTheirChapterTopic) {
  // Index 0 is right and 2 is wrong on the same question, and index 1 is right on a question in
  // the next chapter.
  answer("bk-light-c1-p1-k3", true, 0);
  answer("bk-light-c1-p1-k3", false, 2);
  answer("bk-light-c2-p1-k2", true, 1);
  const auto all = server.get("/api/me/answers", learner).json;
  ASSERT_EQ(all.size(), 3u);
  // The list runs oldest first: all[0] is the first answer posted.
  EXPECT_EQ(all[0]["component_id"], "bk-light-c1-p1-k3");
  EXPECT_EQ(all[1]["chosen"]["index"], 2);
  // The topic is the chapter's title, stored with the answer.
  EXPECT_EQ(all[0]["topic"], "What light is");
  // The clock has not moved, so the time is the test start.
  EXPECT_EQ(all[0]["at"], to_iso(test_epoch()));
  EXPECT_EQ(server.get("/api/me/answers?book_id=bk-numbers", learner).json.size(), 0u);
  EXPECT_EQ(server.get("/api/me/answers?book_id=bk-light", learner).json.size(), 3u);

  const auto mastery = server.get("/api/me/mastery", learner).json;
  // One row per topic, in chapter order. Chapter one has 2 attempts with 1 right, a score of 0.5;
  // chapter two has 1 of 1 right, a score of 1.0.
  ASSERT_EQ(mastery.size(), 2u);
  EXPECT_EQ(mastery[0]["topic"], "What light is");
  EXPECT_EQ(mastery[0]["attempts"], 2);
  EXPECT_DOUBLE_EQ(mastery[0]["score"].get<double>(), 0.5);
  EXPECT_EQ(mastery[1]["topic"], "Reflection and refraction");
  EXPECT_DOUBLE_EQ(mastery[1]["score"].get<double>(), 1.0);
}

TEST_F(StudyTest, AQuestionAnsweredRightEarnsNoMoreXp) {
  const std::string q = "bk-light-c2-p1-k2";
  const std::string other = "bk-light-c2-p1-k3";
  // Wrong answers before the first right one still earn the small award.
  EXPECT_EQ(answer(q, false)["xp"], 2);
  EXPECT_EQ(answer(q, true)["xp"], 10);
  EXPECT_EQ(answer(q, true)["xp"], 0);
  EXPECT_EQ(answer(q, false)["xp"], 0);
  // Another question has its own first-right award.
  EXPECT_EQ(answer(other, true)["xp"], 10);
  // Each learner's right answers are their own.
  learner = server.login(demo("learner2"));
  const auto r =
      server.post("/api/me/answers",
                  {{"book_id", "bk-light"},
                   {"component_id", other},
                   {"chosen", {{"index", choice_for(server, learner, "bk-light", other, true)}}}},
                  learner);
  // A second learner answering the same question still gets the full 10.
  EXPECT_EQ(r.json["xp"], 10) << r.body;
}

TEST_F(StudyTest, AChapterAnsweredWithoutAMistakeIsRecordedOnce) {
  const std::vector<std::string> first = {"bk-light-c1-p1-k3", "bk-light-c1-p1-k4",
                                          "bk-light-c1-p2-k3", "bk-light-c1-p2-k5",
                                          "bk-light-c1-p3-k2"};
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Perfect is reported only on the answer that completes chapter one with no mistakes, the
    // fifth, where i + 1 equals the size.
    EXPECT_EQ(answer(first[i], true)["perfect_unit"], i + 1 == first.size()) << first[i];
  }
  // Answering again neither records it twice nor takes it back.
  EXPECT_EQ(answer(first[0], true)["perfect_unit"], false);
  // This later wrong answer does not undo the chapter already recorded; the list below still holds
  // it.
  answer(first[1], false);

  // A wrong answer anywhere in a chapter keeps it from being flawless, even once put right.
  const std::vector<std::string> second = {"bk-light-c2-p1-k2", "bk-light-c2-p1-k3",
                                           "bk-light-c2-p2-k2", "bk-light-c2-p2-k3",
                                           "bk-light-c2-p3-k2", "bk-light-c2-p3-k3"};
  // One wrong answer at the start keeps chapter two from counting, although every question is then
  // answered right.
  answer(second[0], false);
  for (const auto& q : second) {
    EXPECT_EQ(answer(q, true)["perfect_unit"], false) << q;
  }

  const auto units = server.get("/api/me/perfect-units", learner).json;
  ASSERT_EQ(units.size(), 1u) << units.dump();
  EXPECT_EQ(units[0]["book_id"], "bk-light");
  EXPECT_EQ(units[0]["chapter_id"], "bk-light-c1");
  // Another learner's list stays empty.
  EXPECT_TRUE(server.get("/api/me/perfect-units", server.login(demo("learner"))).json.empty());
}

// For each seeded answer, the component's payload is found in the full book and regraded locally
// with is_correct_choice. Each book is fetched once and kept in payloads, and an answer without
// "chosen" is graded with an empty optional.
TEST_F(StudyTest, SeededAnswersAgreeWithTheServersGrading) {
  int checked = 0;
  for (const std::string who : {"learner", "learner4"}) {
    const auto token = server.login(demo(who));
    std::map<std::string, json> payloads;
    for (const auto& a : server.get("/api/me/answers", token).json) {
      const std::string book = a["book_id"];
      if (!payloads.contains(book)) {
        payloads[book] = server.get("/api/books/" + book + "/full", token).json;
      }
      json payload;
      for (const auto& chapter : payloads[book]["chapters"]) {
        for (const auto& page : chapter["pages"]) {
          for (const auto& c : page["components"]) {
            if (c["id"] == a["component_id"]) {
              // value() yields null when there is no payload, so the is_object assertion fails
              // instead of grading nothing.
              payload = c.value("payload", json());
            }
          }
        }
      }
      ASSERT_TRUE(payload.is_object()) << a.dump();
      std::optional<long long> chosen;
      if (a.contains("chosen")) {
        chosen = a["chosen"]["index"].get<long long>();
      }
      EXPECT_EQ(a["correct"].get<bool>(), is_correct_choice(payload, chosen))
          << who << " " << a.dump();
      ++checked;
    }
  }
  // At least 10 answers must be checked, so an empty seed cannot pass unnoticed.
  EXPECT_GE(checked, 10);
}

TEST_F(StudyTest, AnswerToAQuestionOutsideTheBookIsRefused) {
  // These bodies send "correct" instead of a choice. A component from another book gives 404 and a
  // book without a licence gives 403.
  const auto r = server.post(
      "/api/me/answers",
      {{"book_id", "bk-light"}, {"component_id", "bk-numbers-c1-p1-k2"}, {"correct", true}},
      learner);
  EXPECT_EQ(r.status, 404);
  // learner7 has no licence for the Harbor book.
  EXPECT_EQ(server
                .post("/api/me/answers",
                      {{"book_id", "bk-harbor-poems"},
                       {"component_id", "bk-harbor-poems-c1-p1-k2"},
                       {"correct", true}},
                      learner)
                .status,
            403);
  // Neither refused answer was stored.
  EXPECT_TRUE(server.get("/api/me/answers", learner).json.empty());
}

TEST_F(StudyTest, WrongAnswersFollowTheReviewSchedule) {
  const std::string q = "bk-light-c1-p2-k3";
  // Each pair is the time of a failure after the start and the expected wait before review.
  // Failing at 3 h gives review at 27 h, at 30 h gives 102 h, and at 100 h gives 268 h. At 300 h
  // the wait stays at 168 h, so review is at 468 h.
  const auto start = test_epoch();
  // Each failure moves the next review further out from that failure: 2 h, 1 d, 3 d, 1 week.
  const std::vector<std::pair<hours, hours>> steps = {{hours(0), hours(2)},
                                                      {hours(3), hours(24)},
                                                      {hours(30), hours(72)},
                                                      {hours(100), hours(168)},
                                                      {hours(300), hours(168)}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    move_to(start + steps[i].first);
    const auto reply = answer(q, false);
    const auto now = server.clock().now();
    const auto& item = reply["retention"];
    EXPECT_EQ(item["wrong_count"], static_cast<int>(i + 1));
    // The first failure time stays fixed while the count and the last failure time move.
    EXPECT_EQ(item["first_failed_at"], to_iso(start));
    EXPECT_EQ(item["last_failed_at"], to_iso(now));
    EXPECT_EQ(item["next_review_at"], to_iso(now + steps[i].second)) << "failure " << i + 1;
    const auto listed = retention();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["question_id"], q);
    EXPECT_EQ(listed[0]["page_id"], "bk-light-c1-p2");
    // The same item is updated in place each time, not added again.
    EXPECT_EQ(listed[0]["id"], item["id"]);
  }

  // A correct answer resolves it: it leaves the list.
  move_to(server.clock().now() + hours(200));
  // A right answer 200 hours later resolves the item. It leaves the default list but still shows
  // with include_resolved.
  EXPECT_EQ(answer(q, true)["retention"]["resolved"], true);
  EXPECT_TRUE(retention().empty());
  const auto all = server.get("/api/me/retention?include_resolved=true", learner).json;
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["resolved"], true);

  // Failing again later starts over at two hours.
  move_to(server.clock().now() + hours(10));
  // After resolution a new failure opens a fresh item: count 1, a new first failure, and review
  // two hours on.
  const auto again = answer(q, false)["retention"];
  EXPECT_EQ(again["wrong_count"], 1);
  EXPECT_EQ(again["first_failed_at"], to_iso(server.clock().now()));
  EXPECT_EQ(again["next_review_at"], to_iso(server.clock().now() + hours(2)));
}

// One learner signed in on two devices: answers on one pay the account, and the other reads
// the same game state.
TEST_F(StudyTest, GameStateFollowsTheLearnerToEveryDevice) {
  // A second token for the same learner stands in for another device.
  const auto other_device = server.login(demo("learner7"));
  const auto before = server.get("/api/me/game", other_device);
  ASSERT_EQ(before.status, 200) << before.body;
  EXPECT_EQ(before.json["xp"], 0);
  EXPECT_EQ(before.json["level"], 1);
  EXPECT_TRUE(before.json["last_active_day"].is_null());

  answer("bk-light-c2-p1-k2", false);
  const auto last = answer("bk-light-c2-p1-k2", true);
  // 12 is the 2 for the wrong answer plus the 10 for the right one.
  EXPECT_EQ(last["game"]["xp"], 12);
  EXPECT_EQ(last["game"]["total_correct"], 1);
  EXPECT_EQ(last["game"]["total_wrong"], 1);
  EXPECT_EQ(last["game"]["streak_days"], 1);
  // The other token reads the whole game object exactly as the answering token was told.
  EXPECT_EQ(server.get("/api/me/game", other_device).json, last["game"]);
  // Each learner's state is their own.
  EXPECT_EQ(server.get("/api/me/game", server.login(demo("learner2"))).json["xp"], 0);
}

TEST_F(StudyTest, AnswerSentAgainPaysOnce) {
  const std::string q = "bk-light-c2-p1-k3";
  // The attempt_id makes the post repeatable. The second post returns the stored answer with the
  // original award of 2, and the account, the answer list and the failure count all stay as after
  // the first.
  const json body = {{"book_id", "bk-light"},
                     {"component_id", q},
                     {"chosen", {{"index", choice_for(server, learner, "bk-light", q, false)}}},
                     {"attempt_id", "a-1f3c"}};
  const auto first = server.post("/api/me/answers", body, learner);
  const auto again = server.post("/api/me/answers", body, learner);
  ASSERT_EQ(first.status, 201) << first.body;
  ASSERT_EQ(again.status, 201) << again.body;
  EXPECT_EQ(again.json["id"], first.json["id"]);
  EXPECT_EQ(again.json["xp"], 2);
  EXPECT_EQ(again.json["game"]["xp"], 2);
  EXPECT_EQ(again.json["game"]["total_wrong"], 1);
  EXPECT_EQ(server.get("/api/me/answers", learner).json.size(), 1u);
  EXPECT_EQ(retention()[0]["wrong_count"], 1);

  // The same id for another question is refused; a new id is a new answer.
  auto other = body;
  other["component_id"] = "bk-light-c2-p1-k2";
  // Reusing the id for another question is a 409 conflict.
  EXPECT_EQ(server.post("/api/me/answers", other, learner).status, 409);
  auto next = body;
  next["attempt_id"] = "a-2b7d";
  // A new id is a new wrong answer, so the account goes from 2 to 4.
  EXPECT_EQ(server.post("/api/me/answers", next, learner).json["game"]["xp"], 4);
  // Another learner's use of the same id is theirs alone.
  const auto learner2 = server.login(demo("learner2"));
  // Attempt ids are scoped per learner: the same body gives learner2 their own award of 2.
  EXPECT_EQ(server.post("/api/me/answers", body, learner2).json["game"]["xp"], 2);
}

// The streak counts the learner's days: the offset their device sends decides the day.
TEST_F(StudyTest, StreakCountsTheLearnersDays) {
  const std::vector<std::string> questions = {"bk-light-c1-p1-k3", "bk-light-c1-p1-k4",
                                              "bk-light-c1-p2-k3", "bk-light-c1-p2-k5"};
  struct Step {
    const char* at;
    int utc_offset;
    int streak;
    const char* day;
  };
  // 23:30 UTC is already the next day one hour east of UTC.
  const std::vector<Step> steps = {{"2026-03-02T08:00:00.000Z", 60, 1, "2026-03-02"},
                                   {"2026-03-02T23:30:00.000Z", 60, 2, "2026-03-03"},
                                   {"2026-03-03T20:00:00.000Z", 0, 2, "2026-03-03"},
                                   {"2026-03-05T09:00:00.000Z", -300, 1, "2026-03-05"}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    move_to(*parse_iso(steps[i].at));
    const auto& q = questions[i];
    const auto r =
        server.post("/api/me/answers",
                    {{"book_id", "bk-light"},
                     {"component_id", q},
                     {"chosen", {{"index", choice_for(server, learner, "bk-light", q, true)}}},
                     {"utc_offset", steps[i].utc_offset}},
                    learner);
    ASSERT_EQ(r.status, 201) << r.body;
    EXPECT_EQ(r.json["game"]["streak_days"], steps[i].streak) << steps[i].at;
    EXPECT_EQ(r.json["game"]["last_active_day"], steps[i].day) << steps[i].at;
  }
  // An offset of a full day, 1440 minutes, makes the post fail with 400.
  EXPECT_EQ(
      server
          .post("/api/me/answers",
                {{"book_id", "bk-light"}, {"component_id", questions[0]}, {"utc_offset", 24 * 60}},
                learner)
          .status,
      400);
}

// A learner whose state was never kept (answers from before it was kept, or the demo's
// history) has it built from those answers once.
TEST_F(StudyTest, GameStateOfAnEarlierHistoryIsBuiltFromIt) {
  const auto token = server.login(demo("learner4"));
  const auto game = server.get("/api/me/game", token).json;
  // learner4's warm-up: right, wrong, right on three questions, three days ago.
  EXPECT_EQ(game["xp"], 22) << game.dump();
  EXPECT_EQ(game["total_correct"], 2);
  EXPECT_EQ(game["total_wrong"], 1);
  EXPECT_EQ(game["streak_days"], 1);
  // A second read gives the same state: it was built once and then kept.
  EXPECT_EQ(server.get("/api/me/game", token).json, game);
}

TEST_F(StudyTest, DevelopmentRouteReplacesAComponentPayload) {
  auto put = [&](const std::string& id, const std::string& body) {
    // The development route is called without a token.
    return server.request("PUT", "/api/dev/components/" + id, body).status;
  };
  EXPECT_EQ(
      put("bk-light-c1-p1-k1", R"({"payload": {"html": {"en": "<p onclick=\"x()\">Hi</p>"}}})"),
      200);
  const auto book = server.get("/api/books/bk-light/full", learner).json;
  EXPECT_EQ(book["chapters"][0]["pages"][0]["components"][0]["payload"]["html"]["en"],
            "<p onclick=\"x()\">Hi</p>");
  // An unknown component gives 404; a payload that is not an object, or no payload at all, gives
  // 400.
  EXPECT_EQ(put("no-such-component", R"({"payload": {}})"), 404);
  EXPECT_EQ(put("bk-light-c1-p1-k1", R"({"payload": "text"})"), 400);
  EXPECT_EQ(put("bk-light-c1-p1-k1", R"({})"), 400);
}

TEST_F(StudyTest, CorrectAnswerWithoutOpenItemCreatesNone) {
  // Only a failure opens a retention item, so a first right answer returns no "retention" key.
  EXPECT_FALSE(answer("bk-light-c1-p2-k5", true).contains("retention"));
  EXPECT_TRUE(retention().empty());
}

TEST_F(StudyTest, EnrollmentsListTheLearnersBooks) {
  // learner7 is enrolled in exactly two books, the light book first.
  const auto list = server.get("/api/me/enrollments", learner).json;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["book_id"], "bk-light");
  EXPECT_EQ(list[0]["book_title"]["en"], "Light and Colour");
  EXPECT_EQ(list[0]["chapter_count"], 3);
  EXPECT_EQ(list[0]["cover_url"], "/media/public/covers/light.svg");
}

TEST_F(StudyTest, FullBookHasTheReaderStructure) {
  const auto book = server.get("/api/books/bk-light/full", learner).json;
  EXPECT_EQ(book["id"], "bk-light");
  std::set<std::string> kinds;
  int questions = 0;
  int previous_order = 0;
  for (const auto& chapter : book["chapters"]) {
    // Chapter orders must rise strictly from one chapter to the next.
    EXPECT_GT(chapter["order"].get<int>(), previous_order);
    previous_order = chapter["order"];
    for (const auto& page : chapter["pages"]) {
      for (const auto& c : page["components"]) {
        kinds.insert(c["kind"]);
        // rfind at 0 is a prefix test: every kind starting with "quiz-" adds one.
        questions += c["kind"].get<std::string>().rfind("quiz-", 0) == 0;
      }
    }
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"rich-text", "image", "callout", "audio", "video",
                                          "divider", "quiz-mcq", "quiz-listening"}));
  const auto numbers = server.get("/api/books/bk-numbers/full", learner).json;
  for (const auto& chapter : numbers["chapters"]) {
    for (const auto& page : chapter["pages"]) {
      // Multiple-choice questions from the numbers book are added to the light book's questions of
      // every quiz kind.
      for (const auto& c : page["components"]) questions += c["kind"] == "quiz-mcq";
    }
  }
  EXPECT_GE(questions, 40);
  // The legacy question form is kept as stored.
  const auto& legacy = book["chapters"][0]["pages"][0]["components"][3];
  EXPECT_EQ(legacy["payload"]["correct"], "1");
  EXPECT_EQ(legacy["payload"]["choices"].size(), 4u);
}

TEST_F(StudyTest, BookmarksRoundTrip) {
  auto add = [&](const std::string& book, const std::string& page) {
    return server.post("/api/me/bookmarks", {{"book_id", book}, {"page_id", page}}, learner);
  };
  const auto first = add("bk-light", "bk-light-c1-p2");
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(first.json["book_id"], "bk-light");
  EXPECT_EQ(first.json["page_id"], "bk-light-c1-p2");
  EXPECT_EQ(first.json["created_at"], to_iso(test_epoch()));
  // One bookmark per page: adding it again gives the same one.
  const auto again = add("bk-light", "bk-light-c1-p2");
  // A bookmark is unique per page: adding it again answers 200 with the existing one instead of
  // 201.
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.json["id"], first.json["id"]);

  // An hour later, so the second bookmark is strictly newer.
  move_to(test_epoch() + hours(1));
  const auto second = add("bk-numbers", "bk-numbers-c1-p1");
  ASSERT_EQ(second.status, 201) << second.body;

  // Newest first; the book filter narrows the list.
  const auto all = server.get("/api/me/bookmarks", learner).json;
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]["id"], second.json["id"]);
  EXPECT_EQ(all[1]["id"], first.json["id"]);
  const auto light = server.get("/api/me/bookmarks?book_id=bk-light", learner).json;
  ASSERT_EQ(light.size(), 1u);
  EXPECT_EQ(light[0], first.json);

  const std::string path = "/api/me/bookmarks/" + first.json["id"].get<std::string>();
  EXPECT_EQ(server.request("DELETE", path, "", learner).status, 200);
  // A second delete of the same id is 404.
  EXPECT_EQ(server.request("DELETE", path, "", learner).status, 404);
  EXPECT_EQ(server.get("/api/me/bookmarks", learner).json.size(), 1u);
}

TEST_F(StudyTest, BookmarksBelongToTheirOwnerAndToReadablePages) {
  const auto mine = server.post("/api/me/bookmarks",
                                {{"book_id", "bk-light"}, {"page_id", "bk-light-c1-p1"}}, learner);
  ASSERT_EQ(mine.status, 201);
  const std::string other = server.login(demo("learner2"));
  EXPECT_TRUE(server.get("/api/me/bookmarks", other).json.empty());
  // Another learner's bookmark is unknown to them: 404, not 403.
  EXPECT_EQ(
      server.request("DELETE", "/api/me/bookmarks/" + mine.json["id"].get<std::string>(), "", other)
          .status,
      404);

  struct Bad {
    const char* book;
    const char* page;
    int status;
  };
  const Bad cases[] = {
      {"bk-light", "bk-numbers-c1-p1", 404},              // a page of another book
      {"bk-light", "no-such-page", 404},                  // unknown page
      {"bk-light", "bk-light-c1-p1' OR '1'='1", 404},     // not an id at all
      {"no-such-book", "bk-light-c1-p1", 404},            // unknown book
      {"bk-harbor-poems", "bk-harbor-poems-c1-p1", 403},  // no licence for it
  };
  for (const auto& c : cases) {
    const auto r =
        server.post("/api/me/bookmarks", {{"book_id", c.book}, {"page_id", c.page}}, learner);
    EXPECT_EQ(r.status, c.status) << c.book << " / " << c.page << ": " << r.body;
  }
  // A missing page id is a 400, and so is a book filter containing a slash.
  EXPECT_EQ(server.post("/api/me/bookmarks", {{"book_id", "bk-light"}}, learner).status, 400);
  EXPECT_EQ(server.get("/api/me/bookmarks?book_id=" + url_encode("a/b"), learner).status, 400);
  // Only the first bookmark remains; none of the refused posts added one.
  EXPECT_EQ(server.get("/api/me/bookmarks", learner).json.size(), 1u);
}

TEST_F(StudyTest, NotesRoundTripAndBelongToTheirOwner) {
  auto create = [&](const json& body) { return server.post("/api/me/notes", body, learner); };
  auto patch = [&](const std::string& id, const json& body, const std::string& token) {
    return server.request("PATCH", "/api/me/notes/" + id, body.dump(), token);
  };
  const auto first = create(
      {{"book_id", "bk-light"}, {"page_id", "bk-light-c1-p2"}, {"text", "  Light is fast.\n "}});
  ASSERT_EQ(first.status, 201) << first.body;
  // Text is trimmed at both ends, the colour defaults to yellow, and the comment is null until
  // set.
  EXPECT_EQ(first.json["text"], "Light is fast.");
  EXPECT_EQ(first.json["color"], "yellow");
  EXPECT_TRUE(first.json["note"].is_null());
  EXPECT_EQ(first.json["created_at"], to_iso(test_epoch()));
  const std::string id = first.json["id"];

  // An hour later, so the second note lists first.
  move_to(test_epoch() + hours(1));
  const auto second = create({{"book_id", "bk-numbers"},
                              {"page_id", "bk-numbers-c1-p1"},
                              {"text", "25 % is a quarter"},
                              {"color", "green"}});
  ASSERT_EQ(second.status, 201) << second.body;
  auto listed = server.get("/api/me/notes", learner).json;
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], second.json) << "newest first";
  EXPECT_EQ(listed[1], first.json);

  // Text with its comment, then the colour alone; an empty comment removes it.
  auto edited =
      patch(id, {{"text", " Light: 300,000 km/s "}, {"note", " Check the Sun "}}, learner);
  ASSERT_EQ(edited.status, 200) << edited.body;
  EXPECT_EQ(edited.json["text"], "Light: 300,000 km/s");
  EXPECT_EQ(edited.json["note"], "Check the Sun");
  // A patch with only text and comment keeps the colour.
  EXPECT_EQ(edited.json["color"], "yellow");
  edited = patch(id, {{"color", "pink"}}, learner);
  // A colour-only patch keeps the comment.
  EXPECT_EQ(edited.json["note"], "Check the Sun");
  EXPECT_EQ(edited.json["color"], "pink");
  edited = patch(id, {{"text", "Light: 300,000 km/s"}, {"note", "  "}}, learner);
  // A blank comment is trimmed to nothing and cleared, while the creation time stays as it was.
  EXPECT_TRUE(edited.json["note"].is_null());
  EXPECT_EQ(edited.json["created_at"], first.json["created_at"]);
  // The edited note is the older one, so it is second in the list.
  EXPECT_EQ(server.get("/api/me/notes", learner).json[1], edited.json);

  // Another reader's note is as unknown as a missing one.
  const std::string other = server.login(demo("learner2"));
  EXPECT_TRUE(server.get("/api/me/notes", other).json.empty());
  // Another learner's note and an id that does not exist both answer 404.
  EXPECT_EQ(patch(id, {{"color", "blue"}}, other).status, 404);
  EXPECT_EQ(patch("nt-nobody", {{"color", "blue"}}, learner).status, 404);
  EXPECT_EQ(server.request("DELETE", "/api/me/notes/" + id, "", other).status, 404);

  // The page must be one of the book's; the book one the reader may open.
  struct Bad {
    const char* book;
    const char* page;
    int status;
  };
  const Bad places[] = {
      {"bk-light", "bk-numbers-c1-p1", 400},
      {"bk-light", "no-such-page", 400},
      {"no-such-book", "bk-light-c1-p1", 404},
      {"bk-harbor-poems", "bk-harbor-poems-c1-p1", 403},
  };
  for (const auto& c : places) {
    const auto r = create({{"book_id", c.book}, {"page_id", c.page}, {"text", "x"}});
    EXPECT_EQ(r.status, c.status) << c.book << " / " << c.page << ": " << r.body;
    EXPECT_TRUE(r.json.contains("error"));
  }

  EXPECT_EQ(server.request("DELETE", "/api/me/notes/" + id, "", learner).status, 200);
  // A second delete is 404, and only the second note is left.
  EXPECT_EQ(server.request("DELETE", "/api/me/notes/" + id, "", learner).status, 404);
  listed = server.get("/api/me/notes", learner).json;
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["id"], second.json["id"]);
}

TEST_F(StudyTest, NoteTextsAndColoursAreChecked) {
  auto repeat = [](const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
  };
  const json page = {{"book_id", "bk-light"}, {"page_id", "bk-light-c1-p1"}};
  struct Case {
    const char* what;
    json fields;
    int status;
    const char* error;
  };
  // Limits count characters, not bytes: "é" is two bytes in UTF-8.
  const Case cases[] = {
      {"2000 characters", {{"text", repeat("é", 2000)}}, 201, ""},
      {"2001 characters", {{"text", repeat("a", 2001)}}, 400, "too_long"},
      {"blanks only", {{"text", " \n\t "}}, 400, "text_required"},
      {"no text", json::object(), 400, "text_required"},
      {"text not a string", {{"text", 5}}, 400, "bad_request"},
      {"unknown colour", {{"text", "x"}, {"color", "red"}}, 400, "bad_color"},
      {"each colour", {{"text", "x"}, {"color", "blue"}}, 201, ""},
  };
  for (const auto& c : cases) {
    json body = page;
    // update() merges each case's fields over the page fields, so a case can only add keys or
    // replace them.
    body.update(c.fields);
    const auto r = server.post("/api/me/notes", body, learner);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    if (c.status == 400) {
      EXPECT_EQ(r.json["error"], c.error) << c.what;
    }
  }

  json body = page;
  body["text"] = "x";
  const std::string id = server.post("/api/me/notes", body, learner).json["id"];
  auto patch = [&](const json& fields) {
    return server.request("PATCH", "/api/me/notes/" + id, fields.dump(), learner);
  };
  // The comment limit works the same way: 4000 "ü", 8000 bytes, pass and 4001 "b" fail.
  EXPECT_EQ(patch({{"text", "x"}, {"note", repeat("ü", 4000)}}).status, 200);
  EXPECT_EQ(patch({{"text", "x"}, {"note", repeat("b", 4001)}}).json["error"], "too_long");
  // An empty text is refused even when a comment comes with it; an empty patch is a 400.
  EXPECT_EQ(patch({{"text", ""}, {"note", "y"}}).json["error"], "text_required");
  EXPECT_EQ(patch({{"color", "purple"}}).json["error"], "bad_color");
  EXPECT_EQ(patch(json::object()).status, 400);
  const auto kept = server.get("/api/me/notes", learner).json[0];
  // 8000 bytes is the 4000 two-byte characters of the last successful edit, so none of the refused
  // patches changed the note.
  EXPECT_EQ(kept["note"].get<std::string>().size(), 8000u) << "failed edits change nothing";
}

}  // namespace
}  // namespace quillara::testing
