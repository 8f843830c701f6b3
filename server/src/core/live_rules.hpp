#pragma once
// The rules of a live quiz room that need no database: scoring, ranking, state changes, the
// join code and display names.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/shared_rules.hpp"

namespace quillara::live {

enum class State { kLobby, kQuestion, kReveal, kEnded };
enum class Action { kStart, kReveal, kNext, kEnd };

std::optional<State> parse_state(const std::string& text);
std::string state_name(State s);
std::optional<Action> parse_action(const std::string& text);

// Where an action leads. `to` is empty when the action is not allowed in `from`; `same` marks
// an action that changes nothing (a second reveal, ending an ended room) and is answered with
// the room as it is, so a host's repeated click is not an error.
struct Step {
  std::optional<State> to;
  bool same = false;
  int question = 0;  // the current question after the step
};
// `players` is the number of players; a quiz starts only with at least one.
Step advance(State from, Action action, int current, int question_count, int players);

// Points for one answer: a right one 500 plus up to 500 for speed, linear in the time left;
// a wrong one 0. `left` is clamped to [0, allowed].
constexpr int kBasePoints = 500;
constexpr int kSpeedPoints = 500;
int points_for(bool correct, std::chrono::milliseconds left, std::chrono::milliseconds allowed);

// One player as the ranking sees them.
struct Standing {
  std::string player_id;
  int score = 0;
  std::optional<std::string> last_right_at;  // ISO instant of the latest right answer
  std::int64_t joined = 0;                   // order of joining
};
// Best first: higher score, then the earlier latest right answer (a player who reached the
// score sooner), then the earlier join.
void rank(std::vector<Standing>& players);

// The limits of a room, which the web client applies too (shared_rules().live_quiz).
const SharedRules::LiveQuiz& limits();

// A display name trimmed to 1 to limits().name_max characters; empty when nothing is left or
// it is too long.
std::optional<std::string> display_name(const std::string& raw);
// `name` unless taken, else "name 2", "name 3", … (the base shortened to keep within the
// limit).
std::string unique_name(const std::string& name, const std::set<std::string>& taken);

// How many join codes there are: 10 to the power of the code's digits.
std::uint32_t code_count();
// A join code of limits().code_length digits from `random` (any 32-bit source) that `taken`
// does not hold; empty after `attempts` collisions in a row.
std::string new_code(const std::function<std::uint32_t()>& random,
                     const std::function<bool(const std::string&)>& taken, int attempts = 20);

// A room with no host action or join for this long ends by itself.
constexpr std::chrono::hours kIdleLimit{2};

}  // namespace quillara::live
