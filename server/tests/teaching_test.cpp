// Teaching end to end on a small class whose figures are worked out by hand: creating a class,
// its members, the figures from answers and reviews, setting, handing in and grading work, and
// who may do what.
#include <gtest/gtest.h>

#include <set>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;
using std::chrono::hours;

// The token members log in while the fixture is being built, which works only because server is
// declared first and members are initialised in declaration order.
class TeachingTest : public ::testing::Test {
 protected:
  TestServer server;
  std::string teacher = server.login(demo("teacher"));
  std::string learner2 = server.login(demo("learner2"));  // no answers in the demo
  std::string learner3 = server.login(demo("learner3"));

  Response call(const std::string& method, const std::string& path, const json& body,
                const std::string& token) {
    // A null body sends an empty string, as the DELETE calls with nullptr do.
    return server.request(method, path, body.is_null() ? "" : body.dump(), token);
  }
  // Checks that the padded name is trimmed and that an empty grade is stored as null; u-learner2
  // is listed twice, and a member_count of 2 shows the duplicate counts once.
  std::string new_class() {
    const auto r = server.post("/api/classes", {{"name", "  Lab group "}, {"grade", ""}}, teacher);
    EXPECT_EQ(r.status, 201) << r.body;
    EXPECT_EQ(r.json["name"], "Lab group");
    EXPECT_TRUE(r.json["grade"].is_null());
    EXPECT_EQ(r.json["member_count"], 0);
    const auto added =
        server.post("/api/classes/" + r.json["id"].get<std::string>() + "/members",
                    {{"learner_ids", {"u-learner2", "u-learner3", "u-learner2"}}}, teacher);
    EXPECT_EQ(added.status, 200) << added.body;
    EXPECT_EQ(added.json["member_count"], 2);
    return r.json["id"];
  }
  // choice_for gives the index of the right option, or the next one when correct is false.
  // ASSERT_EQ here returns only from answer, not from the test that called it.
  void answer(const std::string& token, const std::string& component, bool correct) {
    const int chosen = choice_for(server, token, "bk-light", component, correct);
    const auto r = server.post(
        "/api/me/answers",
        {{"book_id", "bk-light"}, {"component_id", component}, {"chosen", {{"index", chosen}}}},
        token);
    ASSERT_EQ(r.status, 201) << r.body;
  }
  // learner2: "What light is" 2 of 3, "Reflection and refraction" 0 of 1.
  // learner3: "Reflection and refraction" 1 of 2.
  void practise() {
    // The c1 components are the three "What light is" answers and the c2-p1 ones are "Reflection
    // and refraction", which gives the counts above.
    answer(learner2, "bk-light-c1-p1-k3", true);
    answer(learner2, "bk-light-c1-p1-k4", false);
    answer(learner2, "bk-light-c1-p2-k3", true);
    answer(learner2, "bk-light-c2-p1-k2", false);
    answer(learner3, "bk-light-c2-p1-k2", true);
    answer(learner3, "bk-light-c2-p1-k3", false);
  }
};

TEST_F(TeachingTest, FiguresComeFromTheMembersAnswersAndReviews) {
  const auto id = new_class();
  // Members who have never answered give a null avg_mastery rather than 0, and no weak topics.
  const auto empty = server.get("/api/classes/" + id + "/stats", teacher).json;
  EXPECT_TRUE(empty["avg_mastery"].is_null());
  EXPECT_EQ(empty["pending_submissions"], 0);
  EXPECT_TRUE(server.get("/api/analytics/weak-topics?class_id=" + id, teacher).json.empty());

  practise();
  // Wrong answers come up for review two hours later.
  server.clock().set(test_epoch() + hours(3));
  teacher = server.login(demo("teacher"));

  const auto stats = server.get("/api/classes/" + id + "/stats", teacher).json;
  EXPECT_EQ(stats["class_id"], id);
  // Averages each learner's mean over topics, not the pooled answers: learner2 (2/3 + 0)/2 = 1/3
  // and learner3 0.5 give (1/3 + 0.5)/2 ≈ 0.4167, whereas the pooled 3 of 6 would give 0.5.
  EXPECT_NEAR(stats["avg_mastery"].get<double>(), (1.0 / 3 + 0.5) / 2, 1e-9);
  EXPECT_EQ(stats["answered"], 6);
  EXPECT_EQ(stats["correct"], 3);

  const auto rows = server.get("/api/classes/" + id + "/progress", teacher).json;
  ASSERT_EQ(rows.size(), 2u);
  // The test does not rely on the order of the rows, so each learner is picked out by learner_id.
  const auto& l2 = rows[0]["learner_id"] == "u-learner2" ? rows[0] : rows[1];
  const auto& l3 = rows[0]["learner_id"] == "u-learner2" ? rows[1] : rows[0];
  EXPECT_EQ(l2["answered"], 4);
  EXPECT_EQ(l2["correct"], 2);
  EXPECT_NEAR(l2["avg_mastery"].get<double>(), (2.0 / 3 + 0) / 2, 1e-9);
  // Each wrong answer opens one review, due two hours after it was given; with the clock at three
  // hours, learner2's two and learner3's one are all open.
  EXPECT_EQ(l2["open_reviews"], 2);
  // Every answer was given before the clock moved, so the latest one is stamped at test_epoch.
  EXPECT_EQ(l2["last_at"], to_iso(test_epoch()));
  EXPECT_TRUE(l2["display_name"].is_string());
  EXPECT_EQ(l3["answered"], 2);
  EXPECT_EQ(l3["correct"], 1);
  EXPECT_EQ(l3["avg_mastery"], 0.5);
  EXPECT_EQ(l3["open_reviews"], 1);

  // Reflection: 0 and 1/2 → 0.25 over two learners; "What light is" 2/3 for one learner.
  const auto weak = server.get("/api/analytics/weak-topics?class_id=" + id, teacher).json;
  ASSERT_EQ(weak.size(), 2u);
  // The weakest topic comes first: 0.25 ranks ahead of 2/3.
  EXPECT_EQ(weak[0]["topic"], "Reflection and refraction");
  // 0.25 is the mean of learner2's 0 and learner3's 0.5.
  EXPECT_EQ(weak[0]["avg_score"], 0.25);
  EXPECT_EQ(weak[0]["learner_count"], 2);
  EXPECT_EQ(weak[1]["topic"], "What light is");
  EXPECT_EQ(weak[1]["learner_count"], 1);
  EXPECT_EQ(
      server.get("/api/analytics/weak-topics?class_id=" + id + "&limit=1", teacher).json.size(),
      1u);
  // limit=1 cuts the list short, while a limit of 0 is rejected as a bad request.
  EXPECT_EQ(server.get("/api/analytics/weak-topics?class_id=" + id + "&limit=0", teacher).status,
            400);

  // A learner who leaves no longer counts.
  EXPECT_EQ(call("DELETE", "/api/classes/" + id + "/members/u-learner2", nullptr, teacher).status,
            200);
  const auto after = server.get("/api/classes/" + id + "/stats", teacher).json;
  // Only learner3's 0.5 remains once learner2 has left, and learner_count falls to 1.
  EXPECT_EQ(after["avg_mastery"], 0.5);
  EXPECT_EQ(after["learner_count"], 1);
}

TEST_F(TeachingTest, AnAssignmentIsSetHandedInAndGraded) {
  const auto id = new_class();
  // The title is padded to check trimming; page_ids restrict the work to the two pages of chapter
  // 1, and the due time is 48 hours ahead.
  const json body = {{"class_id", id},
                     {"book_id", "bk-light"},
                     {"page_ids", {"bk-light-c1-p1", "bk-light-c1-p2"}},
                     {"title", " Rays "},
                     {"due_at", to_iso(test_epoch() + hours(48))}};
  const auto created = server.post("/api/assignments", body, teacher);
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string a = created.json["id"];
  EXPECT_EQ(created.json["title"], "Rays");
  EXPECT_EQ(created.json["class_id"], id);

  practise();
  const auto handed = server.post("/api/assignments/" + a + "/submit", json::object(), learner2);
  ASSERT_EQ(handed.status, 201) << handed.body;
  EXPECT_EQ(handed.json["score"], 50);  // 2 of the 4 questions on the two pages
  // A submission that is handed in but not yet graded counts as pending; it drops to 0 once
  // graded.
  EXPECT_EQ(server.get("/api/classes/" + id + "/stats", teacher).json["pending_submissions"], 1);

  const auto subs = server.get("/api/assignments/" + a + "/submissions", teacher).json;
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(subs[0]["learner_id"], "u-learner2");
  EXPECT_TRUE(subs[0]["learner_name"].is_string());
  EXPECT_EQ(subs[0]["status"], "submitted");
  const std::string sub = subs[0]["id"];

  const std::string grade = "/api/submissions/" + sub + "/grade";
  // A score above 100 and a score sent as a string are both rejected; a note may be at most 4000
  // characters, and 4001 fails with too_long.
  EXPECT_EQ(call("PATCH", grade, {{"score", 101}}, teacher).status, 400);
  EXPECT_EQ(call("PATCH", grade, {{"score", "90"}}, teacher).status, 400);
  const auto long_note = call("PATCH", grade, {{"teacher_note", std::string(4001, 'x')}}, teacher);
  EXPECT_EQ(long_note.json["error"], "too_long");
  EXPECT_EQ(call("PATCH", grade, {{"teacher_note", std::string(4000, 'x')}}, teacher).status, 200);

  // Without a score the one computed from the answers stays.
  const auto kept = call("PATCH", grade, {{"score", nullptr}, {"teacher_note", ""}}, teacher);
  EXPECT_EQ(kept.json["score"], 50);
  // An empty note is stored as null rather than as "".
  EXPECT_TRUE(kept.json["teacher_note"].is_null());
  const auto graded =
      call("PATCH", grade, {{"score", 90}, {"teacher_note", " Well done. "}}, teacher);
  ASSERT_EQ(graded.status, 200) << graded.body;
  EXPECT_EQ(graded.json["status"], "graded");

  const auto mine = server.get("/api/me/submissions", learner2).json;
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0]["score"], 90);
  // The note comes back trimmed, and the learner sees the teacher's 90 instead of the computed 50.
  EXPECT_EQ(mine[0]["teacher_note"], "Well done.");
  EXPECT_EQ(mine[0]["status"], "graded");
  EXPECT_EQ(server.get("/api/classes/" + id + "/stats", teacher).json["pending_submissions"], 0);

  EXPECT_EQ(call("DELETE", "/api/assignments/" + a, nullptr, teacher).status, 200);
  // Deleting an assignment also removes the learner's submission to it.
  EXPECT_TRUE(server.get("/api/me/submissions", learner2).json.empty());
}

// Each case copies base and changes one field, so each error can be traced to a single cause. The
// base has no page_ids, so a missing page list alone is accepted.
TEST_F(TeachingTest, AssignmentsNeedABookOfTheSchoolAndATarget) {
  const auto id = new_class();
  const json base = {{"class_id", id},
                     {"book_id", "bk-light"},
                     {"title", "Work"},
                     {"due_at", to_iso(test_epoch() + hours(48))}};
  const struct {
    const char* what;
    json change;
    const char* error;
  } cases[] = {
      {"a draft", {{"book_id", "bk-ocean"}}, "book_unavailable"},
      {"a book only one learner licensed", {{"book_id", "bk-harbor-poems"}}, "book_unavailable"},
      {"a page of another book", {{"page_ids", {"bk-numbers-c1-p1"}}}, "page_not_in_book"},
      {"no title", {{"title", "  "}}, "title_required"},
      {"no time", {{"due_at", "next week"}}, "bad_due_at"},
      {"a cleared time", {{"due_at", ""}}, "due_required"},
      {"no time at all", {{"due_at", nullptr}}, "due_required"},
      {"nobody", {{"class_id", ""}}, "target_required"},
      {"a teacher as learner", {{"learner_ids", {"u-teacher2"}}}, "not_a_learner"},
  };
  for (const auto& c : cases) {
    json body = base;
    // update replaces top-level keys, so a change such as a null due_at overwrites the valid time
    // in base.
    body.update(c.change);
    const auto r = server.post("/api/assignments", body, teacher);
    // c.what is printed so that a failure names its case.
    EXPECT_EQ(r.status, 400) << c.what << ": " << r.body;
    EXPECT_EQ(r.json["error"], c.error) << c.what;
  }
}

TEST_F(TeachingTest, WorkForChosenLearnersReachesOnlyThem) {
  const auto id = new_class();
  const auto due = to_iso(test_epoch() + hours(48));
  // Given both class_id and learner_ids, the work reaches only the listed learner and not the
  // whole class.
  const auto named = server.post("/api/assignments",
                                 {{"class_id", id},
                                  {"learner_ids", {"u-learner3"}},
                                  {"book_id", "bk-light"},
                                  {"title", "Only for one"},
                                  {"due_at", due}},
                                 teacher);
  ASSERT_EQ(named.status, 201) << named.body;
  // Without a class, learner_ids alone is enough of a target.
  const auto loose = server.post("/api/assignments",
                                 {{"learner_ids", {"u-learner2"}},
                                  {"book_id", "bk-light"},
                                  {"title", "No class"},
                                  {"due_at", due}},
                                 teacher);
  ASSERT_EQ(loose.status, 201) << loose.body;

  auto titles = [&](const std::string& token) {
    std::set<std::string> out;
    for (const auto& a : server.get("/api/assignments", token).json) out.insert(a["title"]);
    return out;
  };
  EXPECT_TRUE(titles(learner3).contains("Only for one"));
  EXPECT_FALSE(titles(learner3).contains("No class"));
  EXPECT_FALSE(titles(learner2).contains("Only for one"));
  EXPECT_TRUE(titles(learner2).contains("No class"));
  // The teacher who set the work sees it in their own list.
  EXPECT_TRUE(titles(teacher).contains("No class"));
  // learner2 has an answer on record, yet submitting the work set only for learner3 is refused
  // with 403.
  answer(learner2, "bk-light-c1-p1-k3", true);
  EXPECT_EQ(server
                .post("/api/assignments/" + named.json["id"].get<std::string>() + "/submit",
                      json::object(), learner2)
                .status,
            403);
}

TEST_F(TeachingTest, AnotherTeachersClassIsTheirsAndTheAdministrators) {
  const auto id = new_class();
  const std::string other = server.login(demo("teacher2"));
  const std::string admin = server.login(demo("admin"));
  // Reading the class, its stats and its progress is refused to another teacher and allowed to an
  // administrator.
  for (const auto& path : {"", "/stats", "/progress"}) {
    EXPECT_EQ(server.get("/api/classes/" + id + path, other).status, 403) << path;
    EXPECT_EQ(server.get("/api/classes/" + id + path, admin).status, 200) << path;
  }
  auto ids = [&](const std::string& token) {
    std::set<std::string> out;
    for (const auto& c : server.get("/api/classes", token).json) out.insert(c["id"]);
    return out;
  };
  EXPECT_TRUE(ids(teacher).contains(id));
  // c-7b is a demo class that this teacher does not own; only the administrator's list includes
  // it.
  EXPECT_FALSE(ids(teacher).contains("c-7b"));
  EXPECT_FALSE(ids(other).contains(id));
  EXPECT_TRUE(ids(admin).contains(id) && ids(admin).contains("c-7b"));

  EXPECT_EQ(call("DELETE", "/api/classes/" + id, nullptr, other).status, 403);
  EXPECT_EQ(call("DELETE", "/api/classes/" + id, nullptr, teacher).status, 200);
  // Once deleted, the class is not found even for its owner.
  EXPECT_EQ(server.get("/api/classes/" + id, teacher).status, 404);
}

}  // namespace
}  // namespace quillara::testing
