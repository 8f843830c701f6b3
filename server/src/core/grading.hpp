#pragma once
// Grading a learner's choice against the stored question. The server's verdict is the one kept:
// a client's own "correct" flag is only for its instant feedback and is never trusted.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quillara {

// True only when `chosen` names a choice of `payload` marked correct. A question payload is
// either {"options": [{…, "correct": true}, …]} or the older {"choices": [...], "correct": N}
// (N a number or a decimal string). No choice, a choice out of range, or a payload of neither
// form is not correct.
bool is_correct_choice(const nlohmann::json& payload, std::optional<long long> chosen);

// How many choices a question payload offers, in the form is_correct_choice reads (0 for
// neither form).
std::size_t choice_count(const nlohmann::json& payload);

// The XP an answer earns: a question already answered right earns nothing more, whatever the
// new answer; before that a right answer earns the full award and a wrong one the small one.
int answer_xp(bool answered_right_before, bool correct);

// What a learner has answered to one question.
struct AnswerHistory {
  bool right = false;
  bool wrong = false;
};

// A chapter is flawless when it has questions, every one of them has been answered right and
// none ever wrong. `history` holds the learner's answers by question id.
bool flawless_chapter(const std::vector<std::string>& questions,
                      const std::map<std::string, AnswerHistory>& history);

}  // namespace quillara
