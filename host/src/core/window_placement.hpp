// Where the main window opens and how large: the configured size where the
// screen has room for it, else fitted to the monitor's work area, centred.
#pragma once

namespace quillara {

struct Size {
  int width = 0;
  int height = 0;
};

// A rectangle in the desktop's logical pixels.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct WindowPlacement {
  // Inner size: the web view's area.
  Size inner;
  // Minimum inner size; lowered to `inner` on a screen too small for the
  // configured minimum, so that the window never outgrows the work area.
  Size minimum;
  // Top-left corner of the whole window, frame included.
  int x = 0;
  int y = 0;
};

// `configured` and `minimum` are inner sizes; `work_area` is the monitor's
// area not taken by panels and docks; `frame` is the allowance for the title
// bar and borders around the inner size. Each dimension keeps its configured
// value when it fits, else shrinks to the work area less the frame; the whole
// window is centred in the work area.
WindowPlacement place_window(Size configured, Size minimum, Rect work_area, Size frame);

}  // namespace quillara
