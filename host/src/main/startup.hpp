// Process start-up: from leftover clean-up to the running window.
#pragma once

namespace quillara {

// Exit code of every failed start-up.
inline constexpr int kStartupFailure = 101;

// Runs the host; returns the process exit code. `automation` lets a WebDriver
// session drive the window (test builds only).
int run_host(bool automation);

}  // namespace quillara
