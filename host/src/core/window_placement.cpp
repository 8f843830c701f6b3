#include "core/window_placement.hpp"

#include <algorithm>

namespace quillara {
namespace {

// One dimension: the inner extent that fits, and the outer start, centred.
struct Span {
  int inner;
  int start;
};

Span fit(int configured, int area_start, int area_extent, int frame) {
  const int room = std::max(1, area_extent - frame);
  const int inner = std::clamp(configured, 1, room);
  const int outer = inner + frame;
  // Centred; a frame wider than the area starts at the area's edge.
  return {inner, area_start + std::max(0, (area_extent - outer) / 2)};
}

}  // namespace

WindowPlacement place_window(Size configured, Size minimum, Rect work_area, Size frame) {
  const auto across = fit(configured.width, work_area.x, work_area.width, frame.width);
  const auto down = fit(configured.height, work_area.y, work_area.height, frame.height);
  return WindowPlacement{
      .inner = {across.inner, down.inner},
      .minimum = {std::min(minimum.width, across.inner), std::min(minimum.height, down.inner)},
      .x = across.start,
      .y = down.start,
  };
}

}  // namespace quillara
