// The room rules of a live quiz that need no server: points, ranking, state changes, names and
// join codes.
#include "core/live_rules.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace quillara::live {
namespace {

using std::chrono::milliseconds;

// The rows fit a right answer earning 500 plus up to 500 more in proportion to the time left:
// 10000 of 20000 ms left gives 500 + 250 = 750. Time left below 0 or above the allowed time is
// clamped, giving 500 and 1000, and a wrong answer gets 0 whatever the time.
TEST(LiveRules, PointsAreBasePlusSpeedForRightAnswersOnly) {
  struct Case {
    bool correct;
    long long left;
    long long allowed;
    int points;
  };
  const std::vector<Case> cases = {
      {true, 20000, 20000, 1000},  // at once
      {true, 10000, 20000, 750},   // half the time left
      {true, 0, 20000, 500},       // at the deadline
      {true, -300, 20000, 500},    // clamped
      {true, 25000, 20000, 1000},  // clamped
      {false, 20000, 20000, 0},   {false, 0, 20000, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(points_for(c.correct, milliseconds(c.left), milliseconds(c.allowed)), c.points)
        << c.correct << " " << c.left << "/" << c.allowed;
  }
}

// Each Standing holds an id, a score, an optional time of the last right answer and a joining
// number. Expected order: highest score first; on equal scores, the earlier last right answer
// ("early" before "late"); then the lower joining number, so "zero-joined-first" (0) comes before
// "none" (2).
TEST(LiveRules, RankingByScoreThenEarlierLastRightAnswerThenJoining) {
  std::vector<Standing> players = {
      {"late", 1500, "2026-03-01T08:00:09.000Z", 1},  {"none", 0, std::nullopt, 2},
      {"early", 1500, "2026-03-01T08:00:03.000Z", 3}, {"best", 1800, "2026-03-01T08:00:10.000Z", 4},
      {"zero-joined-first", 0, std::nullopt, 0},
  };
  // rank sorts the vector in place.
  rank(players);
  std::vector<std::string> order;
  for (const auto& p : players) {
    order.push_back(p.player_id);
  }
  EXPECT_EQ(order,
            (std::vector<std::string>{"best", "early", "late", "zero-joined-first", "none"}));
}

// Each row gives a state, an action, the current question index and the player count, and either
// the state reached or nullopt for a refused step. "same" marks a step that changes nothing, such
// as revealing twice or ending twice; question is the index afterwards.
TEST(LiveRules, StepsBetweenStates) {
  struct Case {
    State from;
    Action action;
    int current;
    int players;
    std::optional<State> to;
    bool same;
    int question;
  };
  const std::vector<Case> cases = {
      {State::kLobby, Action::kStart, 0, 1, State::kQuestion, false, 0},
      {State::kLobby, Action::kStart, 0, 0, std::nullopt, false, 0},  // nobody to play
      {State::kLobby, Action::kReveal, 0, 1, std::nullopt, false, 0},
      {State::kQuestion, Action::kReveal, 1, 1, State::kReveal, false, 1},
      {State::kReveal, Action::kReveal, 1, 1, State::kReveal, true, 1},  // auto and manual
      {State::kQuestion, Action::kNext, 1, 1, std::nullopt, false, 1},
      {State::kReveal, Action::kNext, 1, 1, State::kQuestion, false, 2},
      {State::kReveal, Action::kNext, 2, 1, State::kEnded, false, 2},  // after the last
      {State::kQuestion, Action::kEnd, 1, 1, State::kEnded, false, 1},
      {State::kEnded, Action::kEnd, 1, 1, State::kEnded, true, 1},
      {State::kEnded, Action::kStart, 1, 1, std::nullopt, false, 1},
  };
  for (const auto& c : cases) {
    // The quiz always has 3 questions here, so index 2 is the last and Next from its reveal ends
    // the game instead of moving on.
    const auto step = advance(c.from, c.action, c.current, 3, c.players);
    EXPECT_EQ(step.to, c.to) << state_name(c.from) << " " << static_cast<int>(c.action);
    // same and question are compared only for allowed steps; a refused step has nothing to
    // compare.
    if (c.to) {
      EXPECT_EQ(step.same, c.same) << state_name(c.from);
      EXPECT_EQ(step.question, c.question) << state_name(c.from);
    }
  }
}

TEST(LiveRules, DisplayNamesAreTrimmedBoundedAndMadeUnique) {
  // display_name trims, refuses blank names and names over 40 characters, and keeps exactly 40.
  EXPECT_EQ(display_name("  Ada  "), "Ada");
  EXPECT_EQ(display_name("   "), std::nullopt);
  EXPECT_EQ(display_name(std::string(40, 'x')), std::string(40, 'x'));
  EXPECT_EQ(display_name(std::string(41, 'x')), std::nullopt);
  // A name with a non-ASCII letter must pass unchanged.
  EXPECT_EQ(display_name("Zeynep Çelik"), "Zeynep Çelik");

  // unique_name appends the first free number counting from 2: with "Ada" and "Ada 2" taken, the
  // result is "Ada 3".
  EXPECT_EQ(unique_name("Ada", {"Bob"}), "Ada");
  EXPECT_EQ(unique_name("Ada", {"Ada", "Ada 2"}), "Ada 3");
  // A 40-character name plus " 2" would be 42 characters, so the base is cut to 38 and the result
  // stays at 40.
  const std::string long_name(40, 'x');
  const auto renamed = unique_name(long_name, {long_name});
  EXPECT_EQ(renamed, std::string(38, 'x') + " 2");
}

TEST(LiveRules, JoinCodesAreSixDigitsAndSkipCodesInUse) {
  // Scripted draws: 42 gives "000042" and 123456 gives "123456", both taken; 1123456 reduces to
  // 123456, still taken; 7 gives "000007", the first free code.
  std::deque<std::uint32_t> script = {42, 123456, 1123456, 7};
  const auto random = [&script] {
    const auto n = script.front();
    script.pop_front();
    return n;
  };
  const std::set<std::string> open = {"000042", "123456"};
  const auto taken = [&open](const std::string& code) { return open.contains(code); };
  EXPECT_EQ(new_code(random, taken), "000007");  // 1123456 wraps to 123456, also taken
  std::deque<std::uint32_t> always = {42, 42, 42};
  // The third argument caps the number of draws; front() never pops, so every draw is 42, all
  // three are taken and the empty string reports that no code was found.
  EXPECT_EQ(new_code([&always] { return always.front(); }, taken, 3), "");
}

}  // namespace
}  // namespace quillara::live
