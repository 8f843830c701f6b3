/*
 * Tests for `place_window`, which takes a configured inner size, a minimum inner size, a monitor
 * work area and the extra width and height the window frame adds, and returns an inner size, an
 * effective minimum and a top-left position. The table test traces shrinking and centring case by
 * case. The sweep checks that the frame-inclusive window stays inside many work areas. The last
 * test covers a frame larger than the area itself.
 */
#include "core/window_placement.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quillara {
namespace {

constexpr Size kConfigured{1280, 840};
constexpr Size kMinimum{960, 640};
// The frame adds 10 pixels across and 40 down, so a configured 1280x840 needs 1290x880 of work
// area to fit unchanged.
constexpr Size kFrame{10, 40};

struct Case {
  std::string what;
  Rect work_area;
  WindowPlacement expected;
};

TEST(WindowPlacement, KeepsTheConfiguredSizeWhereItFitsAndCentresInTheWorkArea) {
  // Worked numbers: for "fits", the spare width is 1920-1290=630 and the spare height is
  // 1080-880=200, halved to 315 and 100. For "odd spare pixel", a spare of 1 halves to 0, so it
  // rounds down. For "laptop", the height shrinks to 768-40=728 and x is (1366-1290)/2=38. Offsets
  // add the area's origin, as in "second monitor": 1920+38.
  const Case cases[] = {
      {"fits", {0, 0, 1920, 1080}, {{1280, 840}, {960, 640}, 315, 100}},
      {"fits exactly", {0, 0, 1290, 880}, {{1280, 840}, {960, 640}, 0, 0}},
      {"odd spare pixel", {0, 0, 1291, 881}, {{1280, 840}, {960, 640}, 0, 0}},
      {"laptop: too tall", {0, 0, 1366, 768}, {{1280, 728}, {960, 640}, 38, 0}},
      {"too wide", {0, 0, 1024, 1080}, {{1014, 840}, {960, 640}, 0, 100}},
      {"both", {0, 0, 1000, 700}, {{990, 660}, {960, 640}, 0, 0}},
      {"panel at the top", {0, 32, 1366, 736}, {{1280, 696}, {960, 640}, 38, 32}},
      {"dock at the left", {64, 0, 1302, 800}, {{1280, 760}, {960, 640}, 70, 0}},
      {"second monitor", {1920, 0, 1366, 768}, {{1280, 728}, {960, 640}, 1958, 0}},
      {"monitor above-left", {-1366, -768, 1366, 768}, {{1280, 728}, {960, 640}, -1328, -768}},
      // The minimum yields to a screen smaller than itself.
      {"smaller than the minimum", {0, 0, 800, 600}, {{790, 560}, {790, 560}, 0, 0}},
  };
  for (const auto& [what, work_area, expected] : cases) {
    const auto placed = place_window(kConfigured, kMinimum, work_area, kFrame);
    EXPECT_EQ(placed.inner.width, expected.inner.width) << what;
    EXPECT_EQ(placed.inner.height, expected.inner.height) << what;
    EXPECT_EQ(placed.minimum.width, expected.minimum.width) << what;
    EXPECT_EQ(placed.minimum.height, expected.minimum.height) << what;
    EXPECT_EQ(placed.x, expected.x) << what;
    EXPECT_EQ(placed.y, expected.y) << what;
  }
}

TEST(WindowPlacement, NeverOutgrowsTheWorkArea) {
  // Odd steps of 97 and 89 and an area starting at a negative x vary the spare space and the
  // origin, so no rounding case goes untested.
  for (int width = 200; width <= 2600; width += 97) {
    for (int height = 200; height <= 1600; height += 89) {
      const Rect area{-40, 25, width, height};
      const auto placed = place_window(kConfigured, kMinimum, area, kFrame);
      const auto where = std::to_string(width) + "x" + std::to_string(height);
      EXPECT_GE(placed.x, area.x) << where;
      EXPECT_GE(placed.y, area.y) << where;
      EXPECT_LE(placed.x + placed.inner.width + kFrame.width, area.x + area.width) << where;
      EXPECT_LE(placed.y + placed.inner.height + kFrame.height, area.y + area.height) << where;
      EXPECT_LE(placed.minimum.width, placed.inner.width) << where;
      EXPECT_LE(placed.minimum.height, placed.inner.height) << where;
    }
  }
}

TEST(WindowPlacement, AFrameLargerThanTheAreaStillLeavesAVisibleWindowAtTheEdge) {
  // A 30x20 area minus a 40x40 frame leaves no room. The inner size is kept at 1x1 rather than
  // zero or negative, and the window is pinned to the area's origin.
  const auto placed = place_window(kConfigured, kMinimum, {100, 50, 30, 20}, {40, 40});
  EXPECT_EQ(placed.inner.width, 1);
  EXPECT_EQ(placed.inner.height, 1);
  EXPECT_EQ(placed.x, 100);
  EXPECT_EQ(placed.y, 50);
}

}  // namespace
}  // namespace quillara
