/*
 * Implements the task runner on GLib: background tasks share a pool of up to four threads, ordered
 * tasks go to a one-thread pool so they run one after another in queue order, and UI tasks go to
 * the default main context. Each task is moved into a heap std::function whose pointer travels as
 * the callback data and is deleted once it has run (pools) or when its source ends (UI).
 */
#include "platform/gtk/gtk_task_runner.hpp"

#include <memory>
#include <stdexcept>
#include <utility>

namespace quillara {
namespace {

using Task = std::function<void()>;

// Enough for a long download beside a few quick store calls.
constexpr int kMaxThreads = 4;

void run_pooled(gpointer data, gpointer /*pool_data*/) {
  const std::unique_ptr<Task> task(static_cast<Task*>(data));
  (*task)();
}

gboolean run_once(gpointer data) {
  (*static_cast<Task*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<Task*>(data); }

}  // namespace

GtkTaskRunner::GtkTaskRunner()
    : pool_(g_thread_pool_new(run_pooled, nullptr, kMaxThreads, FALSE, nullptr)),
      ordered_(g_thread_pool_new(run_pooled, nullptr, 1, FALSE, nullptr)) {
  if (pool_ == nullptr || ordered_ == nullptr) {
    throw std::runtime_error("cannot create the task thread pool");
  }
}

GtkTaskRunner::~GtkTaskRunner() {
  // Tasks still queued at exit are dropped; running ones are not waited for.
  g_thread_pool_free(pool_, TRUE, FALSE);
  g_thread_pool_free(ordered_, TRUE, FALSE);
}

void GtkTaskRunner::run_in_background(std::function<void()> task) {
  g_thread_pool_push(pool_, new Task(std::move(task)), nullptr);
}

void GtkTaskRunner::run_in_order(std::function<void()> task) {
  g_thread_pool_push(ordered_, new Task(std::move(task)), nullptr);
}

void GtkTaskRunner::run_on_ui(std::function<void()> task) {
  // If the calling thread already owns the default context the task runs at once, otherwise it is
  // queued; delete_task frees it either way.
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once, new Task(std::move(task)),
                             delete_task);
}

}  // namespace quillara
