#pragma once
// The figures of a class, computed from per-topic answer tallies of its learners: each learner's
// mastery and last activity, and the topics the class finds hard. (How many questions a learner
// answered is `question_figures`, core/study_figures.hpp, as on every other screen.)
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillara {

// One learner's answers to the questions of one topic (a chapter) of one book.
struct TopicTally {
  std::string learner_id;
  std::string book_id;
  std::string topic;
  long long attempts = 0;
  long long correct = 0;
  std::string last_at;  // ISO-8601, the latest of these answers
};

struct LearnerFigures {
  // Mean of the learner's per-topic shares of right answers (each book's topic weighs the
  // same, however often it was practised); none before a first answer.
  std::optional<double> avg_mastery;
  std::optional<std::string> last_at;
};

// Learners without a tally are absent from the result.
std::map<std::string, LearnerFigures> learner_figures(const std::vector<TopicTally>& tallies);

// Mean of the learners' mastery over those who have one; none when nobody answered yet.
std::optional<double> class_mastery(const std::map<std::string, LearnerFigures>& learners);

struct WeakTopic {
  std::string topic;
  double avg_score = 0;  // mean over the learners who practised the topic of their share right
  int learner_count = 0;
};

// A topic is weak when the learners who practised it answer less than `below` of it right on
// average (a learner's share counts once, across books sharing the topic's name). Weakest
// first, ties by topic; at most `limit`.
std::vector<WeakTopic> weak_topics(const std::vector<TopicTally>& tallies, double below,
                                   std::size_t limit);

}  // namespace quillara
