// A task runtime for tests: background tasks run on real threads, hand-offs
// to the UI thread wait in a queue until the test drains it.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/commands.hpp"

namespace quillara::testing {

class FakeTaskRunner final : public TaskRunner {
 public:
  ~FakeTaskRunner() override { join(); }

  void run_in_background(std::function<void()> task) override {
    workers_.emplace_back(std::move(task));
  }
  void run_on_ui(std::function<void()> task) override {
    const std::lock_guard lock(mutex_);
    ui_queue_.push_back(std::move(task));
  }

  // Waits for the background tasks, then runs what they handed to the UI.
  void drain() {
    join();
    std::deque<std::function<void()>> queue;
    {
      const std::lock_guard lock(mutex_);
      queue.swap(ui_queue_);
    }
    for (auto& task : queue) {
      task();
    }
  }

 private:
  void join() {
    for (auto& worker : workers_) {
      worker.join();
    }
    workers_.clear();
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::deque<std::function<void()>> ui_queue_;
};

// Calls a command and returns its result once it has been delivered.
inline CommandResult call(const CommandRegistry& registry, FakeTaskRunner& runner,
                          std::string_view name, const Json& args = Json()) {
  std::optional<CommandResult> result;
  registry.invoke(name, args, runner, [&result](const CommandResult& r) { result = r; });
  runner.drain();
  return result.value();
}

}  // namespace quillara::testing
