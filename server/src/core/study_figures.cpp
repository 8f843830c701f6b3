/*
 * Counts the distinct questions a learner answered and how many of them have a right latest
 * answer, keeping one verdict per question.
 */
#include "core/study_figures.hpp"

#include <map>

namespace quillara {

QuestionFigures question_figures(const std::vector<AnswerMark>& marks) {
  std::map<std::string, bool> latest;
  for (const auto& m : marks) {
    // The later mark of a question overwrites the earlier one: right then wrong gives answered 1,
    // correct 0.
    latest.insert_or_assign(m.question, m.correct);
  }
  QuestionFigures out;
  out.answered = static_cast<long long>(latest.size());
  for (const auto& [question, correct] : latest) {
    out.correct += correct ? 1 : 0;
  }
  return out;
}

}  // namespace quillara
