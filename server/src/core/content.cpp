/*
 * Applies the shared rule set to book content JSON. topic_of picks the text that names a chapter's
 * topic, is_question uses a component's kind and choice list to decide whether it counts as a
 * question, and assignment_score turns counts of right answers into a percentage. None of these
 * functions keeps state between calls.
 */
#include "core/content.hpp"

#include <algorithm>

#include "core/shared_rules.hpp"

namespace quillara {

std::string topic_of(const std::string& chapter_id, const nlohmann::json& title) {
  const auto usable = [](const nlohmann::json& v) {
    return v.is_string() && !v.get_ref<const std::string&>().empty();
  };
  if (usable(title)) {
    return title.get<std::string>();
  }
  if (!title.is_object()) {
    return chapter_id;
  }
  // The preferred language comes from shared_rules(); an empty or non-string text there falls
  // through to the other languages.
  if (const auto preferred = title.find(shared_rules().topic_language);
      preferred != title.end() && usable(*preferred)) {
    return preferred->get<std::string>();
  }
  // nlohmann::json keeps object keys sorted, so this is the alphabetically first language.
  for (const auto& [language, text] : title.items()) {
    if (usable(text)) {
      return text.get<std::string>();
    }
  }
  return chapter_id;
}

bool is_question(const std::string& kind, const nlohmann::json& payload) {
  const auto& rules = shared_rules();
  if (!payload.is_object() || std::find(rules.question_kinds.begin(), rules.question_kinds.end(),
                                        kind) == rules.question_kinds.end()) {
    return false;
  }
  // The first list key present as an array decides, even if a later key has more entries: one
  // option and four choices do not make a question.
  for (const auto& key : rules.choice_lists) {
    if (const auto list = payload.find(key); list != payload.end() && list->is_array()) {
      return list->size() >= rules.min_choices;
    }
  }
  return false;
}

// 1 right out of 8 is 12.5% and gives (200 + 8) / 16 = 13; 2 out of 3 gives 403 / 6 = 67.
int assignment_score(int right_count, int question_count) {
  if (question_count <= 0) {
    return 0;
  }
  // Integer arithmetic, so halves round up exactly: floor((200·r + q) / 2q).
  return (200 * right_count + question_count) / (2 * question_count);
}

}  // namespace quillara
