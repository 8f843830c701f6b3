#pragma once
// The one definition of a learner's answered questions, shared by every screen that shows them:
// progress, profile, the teacher's class figures and the parent's weekly report.
#include <string>
#include <vector>

namespace quillara {

// One stored answer: the question (a component id) and whether it was right.
struct AnswerMark {
  std::string question;
  bool correct = false;
};

struct QuestionFigures {
  // Distinct questions the learner answered at least once.
  long long answered = 0;
  // Of those, the ones whose latest answer is right.
  long long correct = 0;
};

// `marks` in the order the answers were given (of answers at the same instant, the one stored
// last is the latest): answering a question again changes its verdict, never the count.
QuestionFigures question_figures(const std::vector<AnswerMark>& marks);

}  // namespace quillara
