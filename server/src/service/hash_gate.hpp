#pragma once
// Bounds how many password hashes run at once. Each hash takes tens of megabytes and a core on
// purpose, so unbounded parallel sign-ins would exhaust memory and starve every other request.
// Callers past the bound wait in a short queue; past the queue or the wait they get 503 with
// Retry-After.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace quillara::service {

class HashGate {
 public:
  HashGate(std::size_t concurrent, std::size_t queue, std::chrono::milliseconds wait)
      : concurrent_(concurrent == 0 ? 1 : concurrent), queue_(queue), wait_(wait) {}

  // Holds one hashing slot for its lifetime; throws ApiError 503 when none frees up in time.
  class Slot {
   public:
    explicit Slot(HashGate& gate);
    ~Slot();
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

   private:
    HashGate& gate_;
  };

 private:
  std::size_t concurrent_;
  std::size_t queue_;
  std::chrono::milliseconds wait_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t running_ = 0;
  std::size_t waiting_ = 0;
};

}  // namespace quillara::service
