/*
 * Holds the rules of a live quiz room that need no database. Text names of states and actions map
 * to the enums through two fixed tables. advance checks a host action against the current state
 * and question count, and points_for and rank score and order the players. display_name,
 * unique_name and new_code prepare names and join codes under the limits read from shared_rules().
 */
#include "core/live_rules.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "core/text.hpp"

namespace quillara::live {

namespace {
constexpr std::array<std::pair<State, const char*>, 4> kStates = {{{State::kLobby, "lobby"},
                                                                   {State::kQuestion, "question"},
                                                                   {State::kReveal, "reveal"},
                                                                   {State::kEnded, "ended"}}};
constexpr std::array<std::pair<Action, const char*>, 4> kActions = {{{Action::kStart, "start"},
                                                                     {Action::kReveal, "reveal"},
                                                                     {Action::kNext, "next"},
                                                                     {Action::kEnd, "end"}}};

}  // namespace

std::optional<State> parse_state(const std::string& text) {
  for (const auto& [s, name] : kStates) {
    if (text == name) {
      return s;
    }
  }
  return std::nullopt;
}

std::string state_name(State s) {
  for (const auto& [st, name] : kStates) {
    if (st == s) {
      return name;
    }
  }
  // Reached only by a value outside the table; "ended" is the fallback.
  return "ended";
}

std::optional<Action> parse_action(const std::string& text) {
  for (const auto& [a, name] : kActions) {
    if (text == name) {
      return a;
    }
  }
  return std::nullopt;
}

Step advance(State from, Action action, int current, int question_count, int players) {
  switch (action) {
    case Action::kStart:
      // Starting needs the lobby, at least one player and at least one question; the room opens on
      // question 0.
      if (from == State::kLobby && players > 0 && question_count > 0) {
        return {State::kQuestion, false, 0};
      }
      break;
    case Action::kReveal:
      if (from == State::kQuestion) {
        return {State::kReveal, false, current};
      }
      // A second reveal is allowed but marked same.
      if (from == State::kReveal) {
        return {State::kReveal, true, current};
      }
      break;
    case Action::kNext:
      if (from == State::kReveal) {
        // Example: with 3 questions, Next moves from question 1 to question 2. From question 2 it
        // goes to kEnded and keeps the index.
        return current + 1 < question_count ? Step{State::kQuestion, false, current + 1}
                                            : Step{State::kEnded, false, current};
      }
      break;
    case Action::kEnd:
      // End is allowed from every state; only an already ended room reports same.
      return {State::kEnded, from == State::kEnded, current};
  }
  // Any other pairing is refused with no target state and the question index unchanged.
  return {std::nullopt, false, current};
}

int points_for(bool correct, std::chrono::milliseconds left, std::chrono::milliseconds allowed) {
  if (!correct) {
    return 0;
  }
  // A zero or negative allowance pays the base only and avoids dividing by zero.
  if (allowed.count() <= 0) {
    return kBasePoints;
  }
  // Example: with 20000 ms allowed and 5000 ms left, (5000 × 500 + 10000) / 20000 = 125, giving
  // 625 points. Adding half of allowed rounds to the nearest point, and 30000 ms left counts as
  // 20000 for 1000.
  const auto clamped = std::clamp(left.count(), std::int64_t{0}, std::int64_t{allowed.count()});
  return kBasePoints +
         static_cast<int>((clamped * kSpeedPoints + allowed.count() / 2) / allowed.count());
}

void rank(std::vector<Standing>& players) {
  // stable_sort keeps the incoming order for players who are equal on every key.
  std::stable_sort(players.begin(), players.end(), [](const Standing& a, const Standing& b) {
    if (a.score != b.score) {
      return a.score > b.score;
    }
    if (a.last_right_at != b.last_right_at) {
      // At equal score, a player with a right answer ranks above one without; instants are
      // compared as text.
      if (!a.last_right_at || !b.last_right_at) {
        return a.last_right_at.has_value();
      }
      return *a.last_right_at < *b.last_right_at;
    }
    return a.joined < b.joined;
  });
}

const SharedRules::LiveQuiz& limits() { return shared_rules().live_quiz; }

std::optional<std::string> display_name(const std::string& raw) {
  auto name = trim(raw);
  const auto length = text_length(name);
  // A name that is empty after trimming or longer than name_max is refused.
  if (length == 0 || length > limits().name_max) {
    return std::nullopt;
  }
  return name;
}

std::string unique_name(const std::string& name, const std::set<std::string>& taken) {
  if (!taken.contains(name)) {
    return name;
  }
  // Tries 2, 3, … until a candidate is free; taken is finite, so the loop ends.
  for (int n = 2;; ++n) {
    const auto suffix = " " + std::to_string(n);
    // The base is cut by the suffix's length and trimmed again, so a cut ending in a space adds no
    // extra space. Example: with name_max 8, a taken "Annabell" gives "Annabe 2".
    auto candidate = trim(truncate_chars(name, limits().name_max - suffix.size())) + suffix;
    if (!taken.contains(candidate)) {
      return candidate;
    }
  }
}

std::uint32_t code_count() {
  std::uint32_t count = 1;
  // Example: a code length of 6 gives 1000000.
  for (std::size_t i = 0; i < limits().code_length; ++i) {
    count *= 10;
  }
  return count;
}

std::string new_code(const std::function<std::uint32_t()>& random,
                     const std::function<bool(const std::string&)>& taken, int attempts) {
  const std::size_t digits = limits().code_length;
  for (int i = 0; i < attempts; ++i) {
    std::string code = std::to_string(random() % code_count());
    // Left-pads with zeros: with 6 digits, a draw of 4242 becomes "004242".
    code.insert(0, digits - code.size(), '0');
    if (!taken(code)) {
      return code;
    }
  }
  // An empty code tells the caller that every attempt collided.
  return {};
}

}  // namespace quillara::live
