#pragma once
// Rules the web client applies as well, read from the one data file both sides build from, so
// the two cannot drift apart.
#include <cstddef>
#include <string>
#include <vector>

namespace quillara {

struct SharedRules {
  std::vector<std::string> question_kinds;
  std::size_t min_choices = 0;
  std::vector<std::string> choice_lists;  // payload keys holding the choices, first found wins
  std::string topic_language;             // a chapter title's language preferred as its topic
  std::size_t note_text_max = 0;          // characters
  std::size_t note_comment_max = 0;       // characters
  std::vector<std::string> note_colours;
  std::size_t message_body_max = 0;  // characters of one message
  // Listening clips attached to book pages: the accepted content types and the largest clip.
  struct Audio {
    std::vector<std::string> types;
    std::size_t max_bytes = 0;
  } audio;
  // Limits of a live quiz room; texts in characters, answer times in seconds.
  struct LiveQuiz {
    std::size_t code_length = 0;  // digits of a join code
    std::size_t title_max = 0, questions_max = 0, stem_max = 0, option_max = 0;
    std::size_t options_min = 0, options_max = 0;
    long long seconds_min = 0, seconds_max = 0;
    std::size_t name_max = 0;  // a player's display name
  } live_quiz;
  // XP of an answer and of a chapter finished without a mistake.
  struct Xp {
    int correct = 0, wrong = 0, perfect_unit = 0;
  } xp;
  struct TutorLabels {
    std::string material, question, correct, chosen, explanation;
  } tutor;
};

const SharedRules& shared_rules();

}  // namespace quillara
