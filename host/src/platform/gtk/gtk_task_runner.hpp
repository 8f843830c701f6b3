// The task runtime of the GTK shell: a thread pool for asynchronous commands
// and the main context as the one way back to the UI thread.
#pragma once

#include <glib.h>

#include <functional>

#include "core/commands.hpp"

namespace quillara {

class GtkTaskRunner final : public TaskRunner {
 public:
  GtkTaskRunner();
  ~GtkTaskRunner() override;

  void run_in_background(std::function<void()> task) override;
  void run_in_order(std::function<void()> task) override;
  void run_on_ui(std::function<void()> task) override;

 private:
  GThreadPool* pool_;
  GThreadPool* ordered_;  // one thread: tasks run in the order queued
};

}  // namespace quillara
