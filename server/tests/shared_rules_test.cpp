// The rules the web client applies too, checked against the examples its tests check as well.
#include "core/shared_rules.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/content.hpp"
#include "core/notes.hpp"

namespace quillara {
namespace {

using nlohmann::json;

// Parses the shared case file once, on first use, and hands the same object to every test after;
// if the file is missing or malformed, json::parse throws and the first test to call this fails.
const json& cases() {
  static const json all = [] {
    std::ifstream in(QUILLARA_SHARED_CASES);
    return json::parse(in);
  }();
  return all;
}

TEST(SharedRules, QuestionsAreRecognisedAlike) {
  for (const auto& c : cases().at("questions")) {
    // Streaming the case itself into the failure message shows exactly which shared example the
    // server and the client disagree on.
    EXPECT_EQ(is_question(c.at("kind"), c.at("payload")), c.at("question").get<bool>()) << c;
  }
}

TEST(SharedRules, ChapterTopicsIgnoreKeyOrder) {
  for (const auto& c : cases().at("topics")) {
    EXPECT_EQ(topic_of(c.at("chapter"), c.at("title")), c.at("topic").get<std::string>()) << c;
  }
}

TEST(SharedRules, PercentagesRoundHalvesUp) {
  for (const auto& c : cases().at("percent")) {
    EXPECT_EQ(assignment_score(c.at("part"), c.at("whole")), c.at("percent").get<int>()) << c;
  }
}

TEST(SharedRules, NoteColoursAndLimits) {
  for (const auto& c : cases().at("note_colours")) {
    EXPECT_EQ(is_note_colour(c.at("colour")), c.at("valid").get<bool>()) << c;
  }
  // The length limits are compared as plain numbers because no case file entry carries them.
  EXPECT_EQ(shared_rules().note_text_max, 2000u);
  EXPECT_EQ(shared_rules().note_comment_max, 4000u);
}

}  // namespace
}  // namespace quillara
