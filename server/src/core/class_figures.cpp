/*
 * Turns per-topic answer tallies into learner figures and class figures. learner_figures averages
 * each learner's per-tally shares of right answers and keeps the latest activity, and
 * class_mastery averages those results. weak_topics regroups the same tallies by topic name to
 * find the topics that average below a threshold.
 */
#include "core/class_figures.hpp"

#include <algorithm>
#include <utility>

namespace quillara {

std::map<std::string, LearnerFigures> learner_figures(const std::vector<TopicTally>& tallies) {
  struct Sum {
    LearnerFigures figures;
    double shares = 0;
    int topics = 0;
  };
  std::map<std::string, Sum> sums;
  for (const auto& t : tallies) {
    // Tallies without attempts are ignored, so a learner who has only such tallies is absent from
    // the result.
    if (t.attempts <= 0) {
      continue;
    }
    auto& s = sums[t.learner_id];
    // Each tally weighs the same: shares of 8/10 and 1/2 average to 0.65, not to 9/12.
    s.shares += static_cast<double>(t.correct) / static_cast<double>(t.attempts);
    ++s.topics;
    // last_at is compared as text, which orders fixed-width ISO-8601 instants correctly.
    if (!s.figures.last_at || t.last_at > *s.figures.last_at) {
      s.figures.last_at = t.last_at;
    }
  }
  std::map<std::string, LearnerFigures> out;
  for (auto& [learner, s] : sums) {
    s.figures.avg_mastery = s.shares / s.topics;
    out.emplace(learner, std::move(s.figures));
  }
  return out;
}

std::optional<double> class_mastery(const std::map<std::string, LearnerFigures>& learners) {
  double sum = 0;
  int n = 0;
  for (const auto& [id, f] : learners) {
    if (f.avg_mastery) {
      sum += *f.avg_mastery;
      ++n;
    }
  }
  if (n == 0) {
    return std::nullopt;
  }
  return sum / n;
}

std::vector<WeakTopic> weak_topics(const std::vector<TopicTally>& tallies, double below,
                                   std::size_t limit) {
  // topic → learner → (attempts, correct)
  std::map<std::string, std::map<std::string, std::pair<long long, long long>>> per_topic;
  for (const auto& t : tallies) {
    if (t.attempts <= 0) {
      continue;
    }
    // One learner's counts are pooled across books that share the topic name: 3/4 and 1/4 make
    // 4/8, counted as one share of 0.5.
    auto& [attempts, correct] = per_topic[t.topic][t.learner_id];
    attempts += t.attempts;
    correct += t.correct;
  }
  std::vector<WeakTopic> out;
  for (const auto& [topic, learners] : per_topic) {
    double sum = 0;
    for (const auto& [learner, counts] : learners) {
      sum += static_cast<double>(counts.second) / static_cast<double>(counts.first);
    }
    const auto n = static_cast<int>(learners.size());
    const double avg = sum / n;
    // The threshold is strict, so a topic averaging exactly `below` is not weak.
    if (avg < below) {
      out.push_back({topic, avg, n});
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const WeakTopic& a, const WeakTopic& b) {
    return a.avg_score < b.avg_score;  // per_topic is ordered by topic, so ties stay so
  });
  if (out.size() > limit) {
    out.resize(limit);
  }
  return out;
}

}  // namespace quillara
