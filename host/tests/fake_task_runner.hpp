// A task runtime for tests. Background tasks run on threads of their own, in
// the reverse of the order they were queued (nothing promises an order there);
// ordered tasks run first-in first-out; hand-offs to the UI thread wait in a
// queue until the test drains it.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/commands.hpp"

namespace quillara::testing {

class FakeTaskRunner final : public TaskRunner {
 public:
  void run_in_background(std::function<void()> task) override {
    background_.push_back(std::move(task));
  }
  void run_in_order(std::function<void()> task) override { ordered_.push_back(std::move(task)); }
  void run_on_ui(std::function<void()> task) override {
    const std::lock_guard lock(mutex_);
    ui_queue_.push_back(std::move(task));
  }

  // Runs every queued task, then what the tasks handed to the UI, on the
  // calling thread.
  void drain() {
    for (auto it = background_.rbegin(); it != background_.rend(); ++it) {
      std::thread(*it).join();
    }
    background_.clear();
    std::thread([this]() {
      for (const auto& task : ordered_) {
        task();
      }
    }).join();
    ordered_.clear();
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
  std::vector<std::function<void()>> background_;
  std::vector<std::function<void()>> ordered_;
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
