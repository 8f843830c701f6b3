/*
 * Runs a task on a pthread with a chosen stack size; Job carries the task pointer in and any
 * exception out through run_job.
 */
#include "core/stack_thread.hpp"

#include <pthread.h>

#include <exception>
#include <system_error>

namespace quillara {
namespace {

struct Job {
  const std::function<void()>* task;
  std::exception_ptr error;
};

void* run_job(void* data) {
  auto* job = static_cast<Job*>(data);
  try {
    (*job->task)();
  } catch (...) {
    job->error = std::current_exception();  // rethrown on the waiting thread
  }
  return nullptr;
}

}  // namespace

void run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& task) {
  pthread_attr_t attributes;
  if (int code = pthread_attr_init(&attributes); code != 0) {
    throw std::system_error(code, std::generic_category(), "pthread_attr_init");
  }
  // Job lives on this stack and stays valid because the thread is joined before this function
  // returns.
  Job job{&task, nullptr};
  pthread_t thread{};
  int code = pthread_attr_setstacksize(&attributes, stack_bytes);
  if (code == 0) {
    code = pthread_create(&thread, &attributes, run_job, &job);
  }
  // The attributes are destroyed on both paths; a failed stack-size setting is reported under the
  // pthread_create label.
  pthread_attr_destroy(&attributes);
  if (code != 0) {
    throw std::system_error(code, std::generic_category(), "pthread_create");
  }
  pthread_join(thread, nullptr);
  if (job.error) {
    std::rethrow_exception(job.error);
  }
}

}  // namespace quillara
