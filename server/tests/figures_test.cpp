// One count of a learner's answered questions and of their homework, the same on the learner's
// progress and profile, the teacher's class and the parent's card and weekly report.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/study_figures.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

TEST(QuestionFigures, EachQuestionCountsOnceWithItsLatestVerdict) {
  struct Case {
    const char* name;
    std::vector<AnswerMark> marks;
    long long answered;
    long long correct;
  };
  const Case cases[] = {
      {"nothing answered", {}, 0, 0},
      {"wrong, then put right", {{"q1", false}, {"q1", true}}, 1, 1},
      {"right, then wrong again", {{"q1", true}, {"q1", false}}, 1, 0},
      {"several questions", {{"q1", true}, {"q2", false}, {"q1", true}, {"q3", true}}, 3, 2},
  };
  for (const auto& c : cases) {
    const auto f = question_figures(c.marks);
    EXPECT_EQ(f.answered, c.answered) << c.name;
    EXPECT_EQ(f.correct, c.correct) << c.name;
  }
}

class FiguresTest : public ::testing::Test {
 protected:
  TestServer server;
  // learner@ (Lena, class 7A, child of parent@): eight seeded answers in the last week and a
  // graded hand-in.
  std::string lena = server.login(demo("learner"));

  void answer_at(int minutes_later, const std::string& component, bool correct) {
    server.clock().set(test_epoch() + std::chrono::minutes(minutes_later));
    lena = server.login(demo("learner"));
    const int chosen = choice_for(server, lena, "bk-light", component, correct);
    const auto r = server.post(
        "/api/me/answers",
        {{"book_id", "bk-light"}, {"component_id", component}, {"chosen", {{"index", chosen}}}},
        lena);
    ASSERT_EQ(r.status, 201) << r.body;
  }
};

TEST_F(FiguresTest, EveryScreenShowsTheSameAnsweredQuestionsAndHomework) {
  answer_at(1, "bk-light-c3-p1-k3", false);
  answer_at(2, "bk-light-c3-p1-k3", true);  // put right: one question, right
  answer_at(3, "bk-light-c1-p1-k3", true);
  answer_at(4, "bk-light-c1-p1-k3", false);  // one question, now wrong

  // What the learner's answer list says, worked out here: distinct questions, latest verdict.
  auto answers = server.get("/api/me/answers", lena).json;
  std::vector<json> list(answers.begin(), answers.end());
  std::stable_sort(list.begin(), list.end(), [](const json& a, const json& b) {
    return a["at"].get<std::string>() < b["at"].get<std::string>();
  });
  std::map<std::string, bool> latest;
  for (const auto& a : list) {
    latest[a["component_id"].get<std::string>()] = a["correct"].get<bool>();
  }
  const auto answered = static_cast<long long>(latest.size());
  const auto correct =
      std::count_if(latest.begin(), latest.end(), [](const auto& entry) { return entry.second; });
  ASSERT_LT(answered, static_cast<long long>(list.size())) << "the fixture answers again";

  const auto mine = server.get("/api/me/figures", lena).json;  // progress and profile
  EXPECT_EQ(mine["questions_answered"], answered);
  EXPECT_EQ(mine["questions_correct"], correct);

  const auto teacher = server.login(demo("teacher"));
  const auto rows = server.get("/api/classes/c-7a/progress", teacher).json;
  const auto row = std::find_if(rows.begin(), rows.end(),
                                [](const json& r) { return r["learner_id"] == "u-learner"; });
  ASSERT_NE(row, rows.end());
  EXPECT_EQ((*row)["answered"], answered);
  EXPECT_EQ((*row)["correct"], correct);

  // The parent's card and weekly report read one reply; the teacher may open it too. All of
  // Lena's answers fall in the last week.
  for (const auto& who : {std::string("parent"), std::string("teacher")}) {
    const auto report =
        server.get("/api/me/children/u-learner/weekly-report", server.login(demo(who))).json;
    EXPECT_EQ(report["questions_answered"], answered) << who;
    EXPECT_EQ(report["attempts"], answered) << who;
    EXPECT_EQ(report["questions_correct"], correct) << who;
    // The reflection work was handed in and graded this week: handed in counts it too.
    EXPECT_EQ(report["homework_handed_in"], 1) << who;
    EXPECT_EQ(report["submissions_graded"], 1) << who;
    EXPECT_EQ(report["submissions_submitted"], 0) << who;
  }
}

}  // namespace
}  // namespace quillara::testing
