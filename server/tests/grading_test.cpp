// The server's grading of a chosen option against the stored question, in both payload forms.
#include "core/grading.hpp"

#include <gtest/gtest.h>

namespace quillara {
namespace {

using nlohmann::json;

// Each row pairs a stored payload with a chosen index. Only an index inside the list that points
// at an entry the payload marks right may grade true. A missing choice, a missing payload or a
// payload in neither form grades false.
TEST(Grading, OnlyTheMarkedChoiceInRangeIsCorrect) {
  // Entry 1 alone has correct set to boolean true. Entry 2 has no flag and entry 3 has the string
  // "yes", and neither may count as right.
  const json options = json::parse(
      R"({"options":[{"correct":false},{"correct":true},{"text":"no flag"},{"correct":"yes"}]})");
  // The choices form names the right index in a field of its own, here as the text "1". That text
  // must read as the number 1, while "1x" below must not.
  const json choices = json::parse(R"({"choices":["a","b","c"],"correct":"1"})");
  struct Case {
    const char* name;
    json payload;
    std::optional<long long> chosen;
    bool correct;
  };
  const std::vector<Case> cases = {
      {"options: the marked one", options, 1, true},
      {"options: another", options, 0, false},
      {"options: no flag", options, 2, false},
      {"options: a flag that is not true", options, 3, false},
      {"options: out of range", options, 99, false},
      {"options: negative", options, -1, false},
      {"options: nothing chosen", options, std::nullopt, false},
      {"choices: index as text", choices, 1, true},
      {"choices: another", choices, 0, false},
      {"choices: out of range", choices, 3, false},
      {"choices: index as number", json::parse(R"({"choices":["a","b"],"correct":0})"), 0, true},
      {"choices: index past the list", json::parse(R"({"choices":["a","b"],"correct":5})"), 5,
       false},
      {"choices: text that is not a number", json::parse(R"({"choices":["a","b"],"correct":"1x"})"),
       1, false},
      {"choices: no mark", json::parse(R"({"choices":["a","b"]})"), 0, false},
      {"not a question", json::parse(R"({"html":"<p>x</p>"})"), 0, false},
      {"no payload", nullptr, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_correct_choice(c.payload, c.chosen), c.correct) << c.name;
  }
}

// Every listed question needs a history. From these rows, {true, false} passes while {true, true}
// fails. An empty question list is never flawless, whatever the history holds.
TEST(Grading, FlawlessChapterNeedsEveryQuestionRightAndNoneWrong) {
  const std::vector<std::string> questions = {"q1", "q2"};
  struct Case {
    const char* name;
    std::vector<std::string> questions;
    std::map<std::string, AnswerHistory> history;
    bool flawless;
  };
  const std::vector<Case> cases = {
      {"all right", questions, {{"q1", {true, false}}, {"q2", {true, false}}}, true},
      {"one unanswered", questions, {{"q1", {true, false}}}, false},
      {"one put right after a mistake",
       questions,
       {{"q1", {true, false}}, {"q2", {true, true}}},
       false},
      {"a chapter without questions", {}, {{"q1", {true, false}}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(flawless_chapter(c.questions, c.history), c.flawless) << c.name;
  }
}

}  // namespace
}  // namespace quillara
