#pragma once

#include <cstddef>
#include <functional>

namespace quillara {

// Runs `task` on a new thread with a stack of `stack_bytes` and waits for it.
// An exception thrown by the task is rethrown here; std::system_error when the
// thread cannot be created.
void run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& task);

}  // namespace quillara
