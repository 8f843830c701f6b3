#include "service/hash_gate.hpp"

#include "http/errors.hpp"

namespace quillara::service {

namespace {
http::ApiError busy() {
  http::ApiError e(503, "busy", "The server is busy; try again in a moment.");
  e.headers.emplace_back("Retry-After", "1");
  return e;
}
}  // namespace

HashGate::Slot::Slot(HashGate& gate) : gate_(gate) {
  std::unique_lock lock(gate_.mutex_);
  if (gate_.running_ >= gate_.concurrent_) {
    if (gate_.waiting_ >= gate_.queue_) {
      throw busy();
    }
    ++gate_.waiting_;
    const bool got = gate_.freed_.wait_for(lock, gate_.wait_,
                                           [this] { return gate_.running_ < gate_.concurrent_; });
    --gate_.waiting_;
    if (!got) {
      throw busy();
    }
  }
  ++gate_.running_;
}

HashGate::Slot::~Slot() {
  {
    std::lock_guard lock(gate_.mutex_);
    --gate_.running_;
  }
  gate_.freed_.notify_one();
}

}  // namespace quillara::service
