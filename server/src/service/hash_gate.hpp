#pragma once
// Bounds how many password hashes run at once. Each hash takes tens of megabytes and a core on
// purpose, so unbounded parallel sign-ins would exhaust memory and starve every other request.
// Callers past the bound wait in a short queue; past the queue or the wait they get 503 with
// Retry-After. One client may hold only a share of the running and waiting places (a quarter
// per address, half per network), so a single client flooding sign-ins is refused before it
// reaches the shared queue and everybody else keeps signing in.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quillara::service {

class HashGate {
 public:
  HashGate(std::size_t concurrent, std::size_t queue, std::chrono::milliseconds wait);

  // Holds one hashing slot for its lifetime; throws ApiError 503 when none frees up in time or
  // the client already holds its share. An empty `client` is not counted per client.
  class Slot {
   public:
    explicit Slot(HashGate& gate, const std::string& client = "");
    ~Slot();
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

   private:
    void leave_client();
    HashGate& gate_;
    std::string address_;
    std::string network_;
  };

  // The network an address belongs to for the per-network share: its /24 for IPv4, its /64
  // for IPv6; the address itself when it does not parse.
  static std::string network_of(const std::string& address);

 private:
  std::size_t concurrent_;
  std::size_t queue_;
  std::size_t per_address_;
  std::size_t per_network_;
  std::chrono::milliseconds wait_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t running_ = 0;
  std::size_t waiting_ = 0;
  // Running and waiting places held per address and per network.
  std::unordered_map<std::string, std::size_t> by_address_;
  std::unordered_map<std::string, std::size_t> by_network_;
};

}  // namespace quillara::service
