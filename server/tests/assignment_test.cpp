// Handing in assignments: scoring from the latest answers, handing in again (a graded attempt
// stays), the deadline and who may hand in.
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;
using std::chrono::hours;

class AssignmentTest : public ::testing::Test {
 protected:
  TestServer server;
  // Class 7A, no answers yet.
  std::string learner = server.login(demo("learner3"));

  void answer(const std::string& book, const std::string& component, bool correct) {
    const int chosen = choice_for(server, learner, book, component, correct);
    const auto r = server.post(
        "/api/me/answers",
        {{"book_id", book}, {"component_id", component}, {"chosen", {{"index", chosen}}}}, learner);
    ASSERT_EQ(r.status, 201) << r.body;
  }
  Response submit(const std::string& assignment, const std::string& token = "") {
    return server.post("/api/assignments/" + assignment + "/submit", json::object(),
                       token.empty() ? learner : token);
  }
  void move_to(TimePoint t) {
    server.clock().set(t);
    learner = server.login(demo("learner3"));
  }
};

// a-7a-rays covers bk-light-c1-p1 and -p2: four questions, one of them in the older
// `choices` form. Due in three days.
TEST_F(AssignmentTest, NothingAnsweredIsRefused) {
  answer("bk-light", "bk-light-c3-p1-k3", true);  // a question of another chapter
  const auto r = submit("a-7a-rays");
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.json["error"], "nothing_answered");
  EXPECT_TRUE(server.get("/api/me/submissions", learner).json.empty());
}

TEST_F(AssignmentTest, TheLatestAnswerToEachQuestionCounts) {
  answer("bk-light", "bk-light-c1-p1-k3", false);
  answer("bk-light", "bk-light-c1-p1-k3", true);  // same instant, stored later: it counts
  answer("bk-light", "bk-light-c1-p2-k3", true);
  answer("bk-light", "bk-light-c1-p2-k3", false);
  answer("bk-light", "bk-light-c1-p1-k2", true);  // not a question (an image)
  const auto r = submit("a-7a-rays");
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(r.json["assignment_id"], "a-7a-rays");
  EXPECT_EQ(r.json["right_count"], 1);
  EXPECT_EQ(r.json["wrong_count"], 1);
  EXPECT_EQ(r.json["score"], 25) << "unanswered questions count as not right";
  EXPECT_EQ(r.json["status"], "submitted");
  EXPECT_TRUE(r.json["teacher_note"].is_null());
  EXPECT_EQ(r.json["submitted_at"], to_iso(test_epoch()));
  const auto mine = server.get("/api/me/submissions", learner).json;
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0], r.json);
}

TEST_F(AssignmentTest, HandingInAgainReplacesTheSubmission) {
  answer("bk-light", "bk-light-c1-p1-k4", false);
  const auto first = submit("a-7a-rays");
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(first.json["score"], 0);

  move_to(test_epoch() + hours(5));
  answer("bk-light", "bk-light-c1-p1-k4", true);
  answer("bk-light", "bk-light-c1-p2-k5", true);
  const auto again = submit("a-7a-rays");
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(again.json["id"], first.json["id"]);
  EXPECT_EQ(again.json["right_count"], 2);
  EXPECT_EQ(again.json["wrong_count"], 0);
  EXPECT_EQ(again.json["score"], 50);
  EXPECT_EQ(again.json["submitted_at"], to_iso(test_epoch() + hours(5)));
  EXPECT_EQ(server.get("/api/me/submissions", learner).json, json::array({again.json}));
}

TEST_F(AssignmentTest, AGradeSurvivesHandingInAgainAsANewAttemptToGrade) {
  const std::string teacher = server.login(demo("teacher"));
  answer("bk-light", "bk-light-c1-p1-k3", true);
  const auto first = submit("a-7a-rays");
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(first.json["attempt"], 1);
  EXPECT_TRUE(first.json["previous_grade"].is_null());
  const std::string grade = "/api/submissions/" + first.json["id"].get<std::string>() + "/grade";
  const json body = {{"score", 90}, {"teacher_note", "Well done."}};
  ASSERT_EQ(server.request("PATCH", grade, body.dump(), teacher).status, 200);

  answer("bk-light", "bk-light-c1-p2-k3", false);
  const auto again = submit("a-7a-rays");
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_NE(again.json["id"], first.json["id"]) << "a graded attempt is never overwritten";
  EXPECT_EQ(again.json["attempt"], 2);
  EXPECT_EQ(again.json["status"], "submitted");
  EXPECT_EQ(again.json["score"], 25);
  EXPECT_TRUE(again.json["teacher_note"].is_null());
  const json kept = {{"attempt", 1},
                     {"score", 90},
                     {"teacher_note", "Well done."},
                     {"graded_at", to_iso(test_epoch())}};
  EXPECT_EQ(again.json["previous_grade"], kept);

  // The learner lists the assignment once: the new attempt, with the grade kept beside it.
  const auto mine = server.get("/api/me/submissions", learner).json;
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0], again.json);

  // The teacher sees the new attempt to grade, with the earlier grade and note.
  const auto listed = server.get("/api/assignments/a-7a-rays/submissions", teacher).json;
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["id"], again.json["id"]);
  EXPECT_EQ(listed[0]["status"], "submitted");
  EXPECT_EQ(listed[0]["previous_grade"], kept);

  // Handing in once more before the new grade updates the waiting attempt; grading it leaves
  // the first one as it was.
  answer("bk-light", "bk-light-c1-p2-k3", true);
  const auto third = submit("a-7a-rays");
  EXPECT_EQ(third.json["id"], again.json["id"]);
  EXPECT_EQ(third.json["attempt"], 2);
  EXPECT_EQ(third.json["score"], 50);
  const std::string regrade = "/api/submissions/" + third.json["id"].get<std::string>() + "/grade";
  const auto graded = server.request(
      "PATCH", regrade, json({{"score", 70}, {"teacher_note", "Better."}}).dump(), teacher);
  ASSERT_EQ(graded.status, 200) << graded.body;
  EXPECT_EQ(graded.json["previous_grade"], kept);
  EXPECT_EQ(server.get("/api/me/submissions", learner).json[0]["score"], 70);
}

TEST_F(AssignmentTest, ASeededGradeStaysAndALateGradedWorkIsClosed) {
  // learner@'s reflection work was graded (60, with a note) and its deadline has passed.
  std::string seeded = server.login(demo("learner"));
  auto graded = server.get("/api/me/submissions", seeded).json;
  ASSERT_EQ(graded.size(), 1u);
  EXPECT_EQ(graded[0]["assignment_id"], "a-7a-reflection");
  EXPECT_EQ(graded[0]["status"], "graded");
  EXPECT_EQ(graded[0]["score"], 60);
  EXPECT_TRUE(graded[0]["teacher_note"].is_string());
  EXPECT_EQ(submit("a-7a-reflection", seeded).json["error"], "closed");

  // Before the deadline a new attempt is computed from the answers (2 of 4 right); the graded
  // one stays.
  server.clock().set(test_epoch() - hours(60));
  seeded = server.login(demo("learner"));
  const auto again = submit("a-7a-reflection", seeded);
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_NE(again.json["id"], graded[0]["id"]);
  EXPECT_EQ(again.json["status"], "submitted");
  EXPECT_EQ(again.json["score"], 50);
  EXPECT_EQ(again.json["previous_grade"]["score"], 60);
  EXPECT_EQ(again.json["previous_grade"]["teacher_note"], graded[0]["teacher_note"]);
}

TEST_F(AssignmentTest, ALateFirstHandInIsTakenButNotRepeated) {
  // a-7a-percent (bk-numbers-c1-p1) was due a day ago.
  answer("bk-numbers", "bk-numbers-c1-p1-k2", true);
  const auto late = submit("a-7a-percent");
  ASSERT_EQ(late.status, 201) << late.body;
  EXPECT_EQ(late.json["right_count"], 1);
  EXPECT_EQ(late.json["score"], 33);

  answer("bk-numbers", "bk-numbers-c1-p1-k3", true);
  const auto again = submit("a-7a-percent");
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.json["error"], "closed");
  EXPECT_EQ(server.get("/api/me/submissions", learner).json, json::array({late.json}));
}

TEST_F(AssignmentTest, OnlyTheClassesLearnersHandIn) {
  // learner7 is in class 7B; the teacher of 7A sees the work but does not hand it in.
  const std::string other = server.login(demo("learner7"));
  const std::string teacher = server.login(demo("teacher"));
  for (const auto& token : {other, teacher}) {
    EXPECT_EQ(
        server
            .post("/api/me/answers",
                  {{"book_id", "bk-light"},
                   {"component_id", "bk-light-c1-p1-k3"},
                   {"chosen",
                    {{"index", choice_for(server, token, "bk-light", "bk-light-c1-p1-k3", true)}}}},
                  token)
            .status,
        201);
    const auto r = submit("a-7a-rays", token);
    EXPECT_EQ(r.status, 403) << r.body;
    EXPECT_EQ(r.json["error"], "forbidden");
  }
  EXPECT_EQ(submit("no-such-assignment").status, 404);
  EXPECT_EQ(submit("a-7a-rays' OR '1'='1").status, 404);
  // Handing in takes a JSON object.
  EXPECT_EQ(server.request("POST", "/api/assignments/a-7a-rays/submit", "[]", learner).status, 400);
  // The 7B learner hands in their own class's whole-book assignment: 1 of 17 questions.
  const auto own = submit("a-7b-light", other);
  ASSERT_EQ(own.status, 201) << own.body;
  EXPECT_EQ(own.json["score"], 6);
}

}  // namespace
}  // namespace quillara::testing
