#include "core/content.h"

namespace quillara {

std::string topic_of(const std::string& chapter_id, const nlohmann::json& title) {
  if (title.is_string() && !title.get<std::string>().empty()) {
    return title.get<std::string>();
  }
  if (title.is_object() && !title.empty()) {
    if (auto en = title.find("en"); en != title.end() && en->is_string()) {
      return en->get<std::string>();
    }
    const auto& first = title.begin().value();
    if (first.is_string()) {
      return first.get<std::string>();
    }
  }
  return chapter_id;
}

bool is_question(const std::string& kind, const nlohmann::json& payload) {
  if (kind != "quiz-mcq" && kind != "quiz-listening") {
    return false;
  }
  if (!payload.is_object()) {
    return false;
  }
  if (const auto options = payload.find("options");
      options != payload.end() && options->is_array()) {
    return options->size() >= 2;
  }
  const auto choices = payload.find("choices");
  return choices != payload.end() && choices->is_array() && choices->size() >= 2;
}

int assignment_score(int right_count, int question_count) {
  if (question_count <= 0) {
    return 0;
  }
  // Integer arithmetic, so halves round up exactly: floor((200·r + q) / 2q).
  return (200 * right_count + question_count) / (2 * question_count);
}

}  // namespace quillara
