// Chapter topics, which components are questions, and scores.
#include <gtest/gtest.h>

#include "core/content.h"

namespace quillara {
namespace {

TEST(ContentRules, ChapterTopics) {
  using nlohmann::json;
  // An English title is taken when there is one; otherwise the single title given, a plain string
  // as it is, and a null title falls back to the chapter id.
  EXPECT_EQ(topic_of("c1", json{{"tr", "Işık"}, {"en", "Light"}}), "Light");
  EXPECT_EQ(topic_of("c1", json{{"tr", "Işık"}}), "Işık");
  EXPECT_EQ(topic_of("c1", "Plain"), "Plain");
  EXPECT_EQ(topic_of("c1", json(nullptr)), "c1");
}

TEST(ContentRules, QuestionsAndScores) {
  using nlohmann::json;
  const json two = json::array({"a", "b"});
  // A question needs at least two options; when options are present they are judged and choices
  // are ignored.
  EXPECT_TRUE(is_question("quiz-mcq", {{"options", two}}));
  EXPECT_TRUE(is_question("quiz-listening", {{"choices", two}, {"correct", "1"}}));
  EXPECT_FALSE(is_question("quiz-mcq", {{"options", json::array({"a"})}, {"choices", two}}))
      << "options win over choices";
  EXPECT_FALSE(is_question("quiz-mcq", json::object()));
  EXPECT_FALSE(is_question("rich-text", {{"options", two}}));
  EXPECT_FALSE(is_question("quiz-mcq", nullptr));

  // right of questions → score, halves up.
  const int scores[][3] = {{0, 4, 0},  {1, 4, 25}, {1, 8, 13},  {3, 8, 38},
                           {1, 3, 33}, {2, 3, 67}, {4, 4, 100}, {1, 0, 0}};
  for (const auto& s : scores) {
    EXPECT_EQ(assignment_score(s[0], s[1]), s[2]) << s[0] << " of " << s[1];
  }
}

}  // namespace
}  // namespace quillara
