// The figures of a class from per-topic tallies: what counts towards a learner's mastery and
// which topics the class finds hard.
#include "core/class_figures.hpp"

#include <gtest/gtest.h>

namespace quillara {
namespace {

const std::vector<TopicTally> kTallies = {
    // Ada: 3 of 4 on light, 0 of 2 on fractions; latest answer on fractions.
    {"ada", "bk-light", "Light", 4, 3, "2026-03-01T10:00:00Z"},
    {"ada", "bk-numbers", "Fractions", 2, 0, "2026-03-02T09:00:00Z"},
    // Ben: 1 of 2 on light.
    {"ben", "bk-light", "Light", 2, 1, "2026-02-20T08:00:00Z"},
    // Cem: fractions in two books sharing the topic's name: 1 of 1 and 1 of 3.
    {"cem", "bk-numbers", "Fractions", 1, 1, "2026-01-01T00:00:00Z"},
    {"cem", "bk-extra", "Fractions", 3, 1, "2026-01-02T00:00:00Z"},
};

TEST(ClassFigures, EachLearnersTopicsWeighTheSameInTheirMastery) {
  const auto f = learner_figures(kTallies);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_DOUBLE_EQ(*f.at("ada").avg_mastery, (0.75 + 0.0) / 2);  // not 3 / 6
  EXPECT_EQ(*f.at("ada").last_at, "2026-03-02T09:00:00Z");
  EXPECT_DOUBLE_EQ(*f.at("ben").avg_mastery, 0.5);
  EXPECT_DOUBLE_EQ(*f.at("cem").avg_mastery, (1.0 + 1.0 / 3) / 2);  // per book and topic
  EXPECT_DOUBLE_EQ(*class_mastery(f), (0.375 + 0.5 + 2.0 / 3) / 3);
}

TEST(ClassFigures, NobodyAnsweredGivesNoFigures) {
  EXPECT_TRUE(learner_figures({}).empty());
  EXPECT_FALSE(class_mastery({}).has_value());
  EXPECT_TRUE(learner_figures({{"ada", "b", "T", 0, 0, ""}}).empty());
  EXPECT_TRUE(weak_topics({}, 0.7, 8).empty());
}

TEST(ClassFigures, WeakTopicsAreTheLowestAveragesBelowTheBar) {
  // Light: Ada 0.75, Ben 0.5 → 0.625 over 2. Fractions: Ada 0, Cem 2 of 4 (books merged) → 0.25.
  const auto weak = weak_topics(kTallies, 0.7, 8);
  ASSERT_EQ(weak.size(), 2u);
  EXPECT_EQ(weak[0].topic, "Fractions");
  EXPECT_DOUBLE_EQ(weak[0].avg_score, 0.25);
  EXPECT_EQ(weak[0].learner_count, 2);
  EXPECT_EQ(weak[1].topic, "Light");
  EXPECT_DOUBLE_EQ(weak[1].avg_score, 0.625);

  EXPECT_EQ(weak_topics(kTallies, 0.6, 8).size(), 1u) << "0.625 is not below 0.6";
  EXPECT_EQ(weak_topics(kTallies, 0.7, 1).size(), 1u);
  // Equal averages keep the topics' alphabetical order.
  const auto tied =
      weak_topics({{"a", "b", "Zeta", 2, 1, ""}, {"a", "b", "Alpha", 4, 2, ""}}, 1, 8);
  EXPECT_EQ(tied[0].topic, "Alpha");
  EXPECT_EQ(tied[1].topic, "Zeta");
}

}  // namespace
}  // namespace quillara
