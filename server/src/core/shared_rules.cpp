/*
 * Builds the shared rules once from the embedded JSON data and hands out that single copy.
 * read_rules maps each section of the document onto a SharedRules field, and read_live_quiz covers
 * the live_quiz section. Every key is read with at(), so a missing key or a value of the wrong
 * type throws from nlohmann::json rather than leaving a field at its default.
 */
#include "core/shared_rules.hpp"

#include <nlohmann/json.hpp>

#include "embedded.hpp"

namespace quillara {

namespace {

SharedRules::LiveQuiz read_live_quiz(const nlohmann::json& j) {
  // Each limit here is read as an unsigned size. The answer-time bounds below are read as signed
  // long long instead.
  const auto size = [&j](const char* key) { return j.at(key).get<std::size_t>(); };
  return {.code_length = size("code_length"),
          .title_max = size("title_max"),
          .questions_max = size("questions_max"),
          .stem_max = size("stem_max"),
          .option_max = size("option_max"),
          .options_min = size("options_min"),
          .options_max = size("options_max"),
          .seconds_min = j.at("seconds_min").get<long long>(),
          .seconds_max = j.at("seconds_max").get<long long>(),
          .name_max = size("name_max")};
}

SharedRules read_rules(const nlohmann::json& j) {
  SharedRules r;
  const auto& questions = j.at("questions");
  r.question_kinds = questions.at("kinds").get<std::vector<std::string>>();
  r.min_choices = questions.at("min_choices").get<std::size_t>();
  r.choice_lists = questions.at("choice_lists").get<std::vector<std::string>>();
  r.topic_language = j.at("topic").at("preferred_language").get<std::string>();
  const auto& notes = j.at("notes");
  r.note_text_max = notes.at("text_max").get<std::size_t>();
  r.note_comment_max = notes.at("comment_max").get<std::size_t>();
  r.note_colours = notes.at("colours").get<std::vector<std::string>>();
  r.message_body_max = j.at("messages").at("body_max").get<std::size_t>();
  const auto& audio = j.at("audio");
  r.audio = {audio.at("types").get<std::vector<std::string>>(),
             audio.at("max_bytes").get<std::size_t>()};
  r.live_quiz = read_live_quiz(j.at("live_quiz"));
  const auto& xp = j.at("xp");
  r.xp = {xp.at("correct").get<int>(), xp.at("wrong").get<int>(), xp.at("perfect_unit").get<int>()};
  const auto& labels = j.at("tutor_labels");
  // Each label converts from its JSON string into the std::string member in field order: material,
  // question, correct, chosen, explanation.
  r.tutor = {labels.at("material"), labels.at("question"), labels.at("correct"),
             labels.at("chosen"), labels.at("explanation")};
  return r;
}

}  // namespace

const SharedRules& shared_rules() {
  // This is a function-local static, so it is parsed on the first call only. If parsing or reading
  // throws, the exception leaves that call and the next call tries again.
  static const SharedRules rules = read_rules(nlohmann::json::parse(embedded::shared_rules()));
  return rules;
}

}  // namespace quillara
