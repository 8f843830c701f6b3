// Reading a live quiz request body: the limits come from the shared rules, and the 400
// messages name them as clients have always read them.
#include <gtest/gtest.h>

#include <string>

#include "http/errors.hpp"
#include "records/live_quiz.hpp"

namespace quillara::records {
namespace {

using nlohmann::json;

// Builds a valid question with options "3" and "4", index 1 marked correct and 20 seconds;
// update() overwrites only the keys in the patch, so each failing case breaks one field and leaves
// the rest valid.
json question(json patch = json::object()) {
  json q = {{"stem", "2 + 2"}, {"options", {"3", "4"}}, {"correct", 1}, {"seconds", 20}};
  q.update(patch);
  return q;
}

// Runs a body through from_body and returns the ApiError's message, also checking that the refusal
// carries status 400.
std::string refusal(const json& body) {
  try {
    (void)LiveQuizCreate::from_body(http::Body(body));
  } catch (const http::ApiError& e) {
    EXPECT_EQ(e.status(), 400);
    return e.what();
  }
  // An accepted body yields an empty string, which matches no expected message, so the case fails
  // and prints the body.
  return "";
}

TEST(LiveRecords, QuizBodiesAreRefusedWithTheLimitsNamed) {
  struct Case {
    json body;
    std::string message;
  };
  // Seven options, one over the upper bound in the expected message.
  const json seven = {"a", "b", "c", "d", "e", "f", "g"};
  const std::vector<Case> cases = {
      {{{"title", ""}, {"questions", {question()}}}, "title must have 1 to 120 characters."},
      {{{"title", "T"}, {"questions", json::array()}}, "questions must list 1 to 50 questions."},
      {{{"title", "T"}, {"questions", {question({{"options", seven}})}}},
       "A question needs 2 to 6 options."},
      {{{"title", "T"}, {"questions", {question({{"seconds", 4}})}}},
       "seconds must be a whole number from 5 to 300."},
      {{{"title", "T"}, {"questions", {question({{"options", {"a", std::string(301, 'x')}}})}}},
       "An option must have 1 to 300 characters."},
      {{{"title", "T"}, {"questions", {question({{"correct", 2}})}}},
       "correct must be the index of one of the options."},
  };
  for (const auto& c : cases) {
    // The dumped body names which case failed.
    EXPECT_EQ(refusal(c.body), c.message) << c.body.dump();
  }
  // Spaces around the title and the stem must be trimmed, not refused.
  const auto ok = LiveQuizCreate::from_body(
      http::Body(json{{"title", " Warm-up "}, {"questions", {question({{"stem", " 2 + 2 "}})}}}));
  EXPECT_EQ(ok.title, "Warm-up");
  ASSERT_EQ(ok.questions.size(), 1U);
  // Stored as the host sent it, trimmed.
  EXPECT_EQ(json(ok.questions).dump(), json::array({question()}).dump());
}

TEST(LiveRecords, NamesAreTrimmedAndBoundedOnJoining) {
  const auto joined =
      LiveJoin::from_body(http::Body(json{{"pin", "123456"}, {"display_name", "  Ada  "}}));
  EXPECT_EQ(joined.display_name, "Ada");
  // 41 characters is one over the 40 allowed, so FAIL runs only if from_body returns.
  try {
    (void)LiveJoin::from_body(
        http::Body(json{{"pin", "123456"}, {"display_name", std::string(41, 'a')}}));
    FAIL() << "a 41-character name was taken";
  } catch (const http::ApiError& e) {
    EXPECT_STREQ(e.what(), "display_name must have 1 to 40 characters.");
  }
}

}  // namespace
}  // namespace quillara::records
