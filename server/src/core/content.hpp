#pragma once
// Rules about book content: chapter topics, which components are questions, scores.
#include <nlohmann/json.hpp>
#include <string>

namespace quillara {

// Topic of a chapter: a plain string title whole; of a multilingual title the English text, else
// the text of the alphabetically first language code (never the key order of the JSON text);
// else the chapter id. Empty texts do not count.
std::string topic_of(const std::string& chapter_id, const nlohmann::json& title);

// A quiz component (`quiz-mcq`, `quiz-listening`) is a question when it offers at least two
// choices: its `options` when that is an array, else the older `choices`.
bool is_question(const std::string& kind, const nlohmann::json& payload);

// Share of questions answered right as a whole percentage, halves up; 0 without questions.
int assignment_score(int right_count, int question_count);

}  // namespace quillara
