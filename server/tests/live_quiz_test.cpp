// Live quiz rooms against the real server: who may host and join, the run of a quiz with its
// scoring, what players see before the reveal, late and repeated answers, wrong-code limits
// and idle rooms.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;
using std::chrono::minutes;
using std::chrono::seconds;

json quiz() {
  // The spaces around the title check trimming. The correct options are index 1 of 3 and index 0
  // of 2, with limits of 20 s and 10 s.
  return {{"title", "  7A warm-up  "},
          {"questions",
           {{{"stem", "2 + 2"}, {"options", {"3", "4", "5"}}, {"correct", 1}, {"seconds", 20}},
            {{"stem", "Sky?"}, {"options", {"blue", "green"}}, {"correct", 0}, {"seconds", 10}}}}};
}

class LiveQuizTest : public ::testing::Test {
 protected:
  // The server is declared before the tokens, so it is already built when the initializers log
  // them in; each test gets a new server and new tokens.
  TestServer server;
  std::string teacher = server.login(demo("teacher"));
  std::string ada = server.login(demo("learner"));
  std::string bob = server.login(demo("learner2"));

  json open_room() {
    const auto r = server.post("/api/live-quiz", quiz(), teacher);
    EXPECT_EQ(r.status, 201) << r.body;
    return r.json;
  }
  Response join(const std::string& pin, const std::string& name, const std::string& token) {
    return server.post("/api/live-quiz/join", {{"pin", pin}, {"display_name", name}}, token);
  }
  Response act(const std::string& id, const std::string& action) {
    return server.post("/api/live-quiz/" + id + "/advance", {{"action", action}}, teacher);
  }
  Response answer(const std::string& id, int q, int choice, const std::string& token) {
    return server.post("/api/live-quiz/" + id + "/answer", {{"q_index", q}, {"choice", choice}},
                       token);
  }
  json room(const std::string& id, const std::string& token) {
    const auto r = server.get("/api/live-quiz/" + id, token);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json;
  }
};

TEST_F(LiveQuizTest, OnlyTeachersAndSchoolAdministratorsOpenRooms) {
  // A question with a single option is refused with 400, as is a title made only of spaces.
  const json bad_questions = {
      {"title", "x"},
      {"questions", {{{"stem", "s"}, {"options", {"a"}}, {"correct", 0}, {"seconds", 20}}}}};
  struct Case {
    std::string who;
    json body;
    int status;
  };
  const std::vector<Case> cases = {
      {"teacher", quiz(), 201},
      {"admin", quiz(), 201},
      {"learner", quiz(), 403},
      {"publisher", quiz(), 403},
      {"teacher", bad_questions, 400},
      {"teacher", {{"title", " "}, {"questions", quiz()["questions"]}}, 400},
  };
  for (const auto& c : cases) {
    const auto r = server.post("/api/live-quiz", c.body, server.login(demo(c.who)));
    EXPECT_EQ(r.status, c.status) << c.who << " " << r.body;
    if (r.status == 201) {
      EXPECT_EQ(r.json["state"], "lobby");
      EXPECT_EQ(r.json["title"], "7A warm-up");
      // The room code is six characters, each a digit.
      const auto pin = r.json["pin"].get<std::string>();
      EXPECT_EQ(pin.size(), 6U);
      EXPECT_TRUE(
          std::all_of(pin.begin(), pin.end(), [](char ch) { return ch >= '0' && ch <= '9'; }));
      EXPECT_EQ(r.json["questions"].size(), 2U);
    }
  }
}

TEST_F(LiveQuizTest, JoiningNamesRejoiningAndLateJoiners) {
  const auto created = open_room();
  const auto pin = created["pin"].get<std::string>();
  const auto id = created["id"].get<std::string>();

  // "  Ada  " is stored trimmed, which is why Bob asking for "Ada" next is given "Ada 2".
  auto a = join(pin, "  Ada  ", ada);
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_FALSE(a.json["is_host"].get<bool>());
  EXPECT_FALSE(a.json.contains("questions"));
  EXPECT_EQ(a.json["host_name"], room(id, teacher)["host_name"]);
  EXPECT_FALSE(a.json["host_name"].get<std::string>().empty());

  EXPECT_EQ(join(pin, "Ada", bob).json["players"][1]["display_name"], "Ada 2");
  // The same account joining again under another name is the same player, so the count stays at 2.
  EXPECT_EQ(join(pin, "Someone else", ada).json["players"].size(), 2U);  // same player back
  EXPECT_EQ(join(pin, std::string(41, 'x'), server.login(demo("learner3"))).status, 400);
  // Picks a six-digit code that differs from the room's own.
  EXPECT_EQ(join("999999" == pin ? "999998" : "999999", "Ada", ada).status, 404);
  const auto own = join(pin, "Me", teacher);
  EXPECT_EQ(own.status, 409);
  EXPECT_EQ(own.json["error"], "own_quiz");

  // After the start, a new account is refused with quiz_started, while a player who has already
  // joined may come back.
  ASSERT_EQ(act(id, "start").status, 200);
  const auto late = join(pin, "Cem", server.login(demo("learner3")));
  EXPECT_EQ(late.status, 409);
  EXPECT_EQ(late.json["error"], "quiz_started");
  EXPECT_NE(late.json["message"].get<std::string>().find("started"), std::string::npos);
  EXPECT_EQ(join(pin, "Ada", ada).status, 200);  // a player may come back after the start

  EXPECT_EQ(server.get("/api/live-quiz/" + id, server.login(demo("learner3"))).status, 403);
  EXPECT_EQ(server.get("/api/live-quiz/lq-none", teacher).status, 404);
  // next is refused while the question is open and not yet revealed.
  EXPECT_EQ(act(id, "next").status, 409);
  EXPECT_EQ(server.post("/api/live-quiz/" + id + "/advance", {{"action", "start"}}, ada).status,
            403);
}

TEST_F(LiveQuizTest, ARunScoresRanksAndHidesTheKeyUntilTheReveal) {
  const auto created = open_room();
  const auto pin = created["pin"].get<std::string>();
  const auto id = created["id"].get<std::string>();
  // Starting with no players is refused.
  EXPECT_EQ(act(id, "start").status, 409);  // nobody has joined
  ASSERT_EQ(join(pin, "Ada", ada).status, 200);
  ASSERT_EQ(join(pin, "Bob", bob).status, 200);

  const auto started = act(id, "start");
  ASSERT_EQ(started.status, 200);
  // The start time is the manual clock's current time, the same value as server_now in the reply.
  EXPECT_EQ(started.json["q_started_at"], started.json["server_now"]);

  // Ada answers correctly with 15 of 20 s left and gets 875; an answer at the deadline gets 500.
  // Both values fit 500 + 500 × 15 / 20.
  server.clock().advance(seconds(5));
  ASSERT_EQ(answer(id, 0, 1, ada).status, 200);  // right, 15 of 20 s left
  EXPECT_EQ(answer(id, 0, 2, ada).status, 409);  // one answer per question
  // Choice 7 lies outside the three options, which gives 400 rather than 409.
  EXPECT_EQ(answer(id, 0, 7, bob).status, 400);
  EXPECT_EQ(answer(id, 1, 0, bob).status, 409);  // not the open question
  ASSERT_EQ(answer(id, 0, 0, bob).status, 200);  // wrong

  // Before the reveal, neither the players nor the host see the correct index, the per-option
  // counts or any score.
  for (const auto& token : {ada, bob, teacher}) {
    const auto v = room(id, token);
    EXPECT_EQ(v["answered"], 2);
    EXPECT_FALSE(v["question"].contains("correct")) << v.dump();
    EXPECT_FALSE(v["question"].contains("counts"));
    for (const auto& p : v["players"]) {
      EXPECT_EQ(p["score"], 0) << "scores show only once the answer is revealed";
    }
    if (token != teacher) {
      EXPECT_FALSE(v["me"].contains("correct"));
      EXPECT_EQ(v["me"]["points"], 0);
    }
  }
  EXPECT_EQ(room(id, ada)["me"]["choice"], 1);

  ASSERT_EQ(act(id, "reveal").status, 200);
  EXPECT_EQ(act(id, "reveal").status, 200);  // a second reveal changes nothing
  auto v = room(id, bob);
  EXPECT_EQ(v["question"]["correct"], 1);
  // The counts are per option: Bob chose 0 and Ada chose 1, which gives [1, 1, 0].
  EXPECT_EQ(v["question"]["counts"], json({1, 1, 0}));
  EXPECT_EQ(v["me"]["correct"], false);
  // Players are listed by score, so Ada with 875 comes first.
  EXPECT_EQ(v["players"][0]["display_name"], "Ada");
  EXPECT_EQ(v["players"][0]["score"], 875);
  v = room(id, ada);
  EXPECT_EQ(v["me"]["correct"], true);
  EXPECT_EQ(v["me"]["points"], 875);
  EXPECT_EQ(v["me"]["score"], 875);

  const auto second = act(id, "next");
  ASSERT_EQ(second.status, 200);
  EXPECT_EQ(second.json["state"], "question");
  EXPECT_EQ(second.json["current_q"], 1);
  // The next question starts with no choice recorded for the player.
  EXPECT_EQ(room(id, ada)["me"]["choice"], nullptr);
  // Advancing exactly the 10 s limit still accepts an answer, so the deadline itself counts; one
  // second more gets 409.
  server.clock().advance(seconds(10));
  ASSERT_EQ(answer(id, 1, 0, bob).status, 200);  // right at the last moment: 500
  server.clock().advance(seconds(1));
  EXPECT_EQ(answer(id, 1, 0, ada).status, 409);  // too late
  ASSERT_EQ(act(id, "reveal").status, 200);
  // next after the last question ends the room, clears its code and refuses further answers; the
  // freed code then finds no room.
  const auto ended = act(id, "next");  // after the last question
  ASSERT_EQ(ended.status, 200);
  EXPECT_EQ(ended.json["state"], "ended");
  EXPECT_EQ(ended.json["pin"], "");
  EXPECT_EQ(answer(id, 1, 0, ada).status, 409);
  const auto final_view = room(id, bob);
  EXPECT_EQ(final_view["players"][0]["score"], 875);
  EXPECT_EQ(final_view["players"][1]["score"], 500);
  EXPECT_EQ(join(pin, "Ada", server.login(demo("learner3"))).status, 404);  // code freed

  // The host's history holds this room with its player count, its top player and score, and the
  // questions as they were sent.
  const auto history = server.get("/api/live-quiz", teacher);
  ASSERT_EQ(history.status, 200);
  EXPECT_EQ(history.json[0]["id"], id);
  EXPECT_EQ(history.json[0]["player_count"], 2);
  EXPECT_EQ(history.json[0]["top_name"], "Ada");
  EXPECT_EQ(history.json[0]["top_score"], 875);
  EXPECT_EQ(history.json[0]["questions"], quiz()["questions"]);
}

TEST_F(LiveQuizTest, EqualScoresRankTheEarlierRightAnswerFirst) {
  const auto created = open_room();
  const auto id = created["id"].get<std::string>();
  ASSERT_EQ(join(created["pin"].get<std::string>(), "Ada", ada).status, 200);
  ASSERT_EQ(join(created["pin"].get<std::string>(), "Bob", bob).status, 200);
  act(id, "start");
  // Only Bob answers question 0, correctly at the 20 s deadline, for 500. On question 1 he is
  // wrong at once and Ada is right 10 s later, which also gives 500, so the tie is broken by when
  // each right answer came.
  server.clock().advance(seconds(20));  // both right at the deadline: 500 each
  ASSERT_EQ(answer(id, 0, 1, bob).status, 200);
  act(id, "reveal");
  act(id, "next");
  ASSERT_EQ(answer(id, 1, 1, bob).status, 200);  // wrong
  server.clock().advance(seconds(10));
  ASSERT_EQ(answer(id, 1, 0, ada).status, 200);  // right at the deadline: 500
  // end closes the room before the last reveal and leaves the scores as they are.
  act(id, "end");
  const auto v = room(id, ada);
  ASSERT_EQ(v["players"].size(), 2U);
  EXPECT_EQ(v["players"][0]["score"], 500);
  EXPECT_EQ(v["players"][1]["score"], 500);
  EXPECT_EQ(v["players"][0]["display_name"], "Bob");  // right 10 s before Ada
}

TEST_F(LiveQuizTest, WrongCodesAreLimitedPerAccount) {
  open_room();
  // Ten unknown codes, "000000" to "000009", each get 404; the eleventh try from the same account
  // gets 400 with a "too many" message, matched regardless of case.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(join("00000" + std::to_string(i), "Ada", ada).status, 404);
  }
  const auto blocked = join("000000", "Ada", ada);
  EXPECT_EQ(blocked.status, 400);
  std::string message = blocked.json["message"].get<std::string>();
  std::transform(message.begin(), message.end(), message.begin(), ::tolower);
  EXPECT_NE(message.find("too many"), std::string::npos);
  server.clock().advance(minutes(2));
  // After two minutes, a new token for the same account gets a plain 404 again.
  EXPECT_EQ(join("000000", "Ada", server.login(demo("learner"))).status, 404);
}

TEST_F(LiveQuizTest, ASecondProcessOnTheSameDatabaseSeesEveryChange) {
  // A second process opens the first one's data folder, so both work on one database.
  TestServer other([this](Options& o) { o.data_dir = server.data_dir() / "data"; });
  const auto created = open_room();
  const auto id = created["id"].get<std::string>();
  const auto path = "/api/live-quiz/" + id;
  // Each process keeps the lobby's view; a join through the first must not leave the second's
  // stale, nor a step through the second the first's.
  EXPECT_EQ(other.get(path, teacher).json["player_count"], 0);
  EXPECT_EQ(room(id, teacher)["player_count"], 0);
  ASSERT_EQ(join(created["pin"].get<std::string>(), "Ada", ada).status, 200);
  // A join made through the first process shows up in the second one's count.
  EXPECT_EQ(other.get(path, teacher).json["player_count"], 1);
  // A start made through the second process is seen by the first. The player's view has a rank but
  // no question list.
  ASSERT_EQ(other.post(path + "/advance", {{"action", "start"}}, teacher).status, 200);
  const auto seen = room(id, ada);
  EXPECT_EQ(seen["state"], "question");
  EXPECT_EQ(seen["me"]["rank"], 1);
  EXPECT_FALSE(seen.contains("questions"));
}

TEST_F(LiveQuizTest, IdleRoomsEndByThemselves) {
  const auto created = open_room();
  // After 2 h 1 min with no activity, reading the room shows it ended with its code cleared. The
  // teacher logs in again before the read.
  server.clock().advance(std::chrono::hours(2) + minutes(1));
  teacher = server.login(demo("teacher"));
  const auto v = room(created["id"].get<std::string>(), teacher);
  EXPECT_EQ(v["state"], "ended");
  EXPECT_EQ(v["pin"], "");
  EXPECT_EQ(join(created["pin"].get<std::string>(), "Ada", server.login(demo("learner"))).status,
            404);
}

}  // namespace
}  // namespace quillara::testing
