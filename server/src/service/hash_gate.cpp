/*
 * Implements the hashing gate. One mutex guards the running and waiting counts and the per-client
 * maps, and a condition variable wakes one waiter whenever a Slot ends. A Slot's constructor first
 * claims the client's address and network places, then a running place, waiting up to wait_ for
 * one. Every refusal gives back what was claimed before it throws, because no destructor runs for
 * a throwing constructor.
 */
#include "service/hash_gate.hpp"

#include <algorithm>
#include <boost/asio/ip/address.hpp>

#include "http/errors.hpp"

namespace quillara::service {

namespace {
http::ApiError busy() {
  http::ApiError e(503, "busy", "The server is busy; try again in a moment.");
  e.headers.emplace_back("Retry-After", "1");
  return e;
}
}  // namespace

// A concurrency of zero would block every caller, so it becomes one. The shares come from all
// places together: concurrent 4 and queue 8 give 3 per address and 6 per network, never below 1.
HashGate::HashGate(std::size_t concurrent, std::size_t queue, std::chrono::milliseconds wait)
    : concurrent_(concurrent == 0 ? 1 : concurrent),
      queue_(queue),
      per_address_(std::max<std::size_t>(1, (concurrent_ + queue_) / 4)),
      per_network_(std::max<std::size_t>(1, (concurrent_ + queue_) / 2)),
      wait_(wait) {}

std::string HashGate::network_of(const std::string& address) {
  boost::system::error_code ec;
  const auto parsed = boost::asio::ip::make_address(address, ec);
  if (ec) {
    return address;
  }
  if (parsed.is_v6() && !parsed.to_v6().is_v4_mapped()) {
    auto bytes = parsed.to_v6().to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
  }
  auto bytes =
      parsed.is_v6()
          ? boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, parsed.to_v6()).to_bytes()
          : parsed.to_v4().to_bytes();
  bytes[3] = 0;
  return boost::asio::ip::address_v4(bytes).to_string() + "/24";
}

HashGate::Slot::Slot(HashGate& gate, const std::string& client) : gate_(gate) {
  std::unique_lock lock(gate_.mutex_);
  if (!client.empty()) {
    const std::string network = network_of(client);
    if (gate_.by_address_[client] >= gate_.per_address_ ||
        gate_.by_network_[network] >= gate_.per_network_) {
      // The checks above inserted zero entries through operator[]. Erasing them keeps a refused
      // client from leaving keys behind in the maps.
      if (gate_.by_address_[client] == 0) gate_.by_address_.erase(client);
      if (gate_.by_network_[network] == 0) gate_.by_network_.erase(network);
      throw busy();
    }
    address_ = client;
    network_ = network;
    ++gate_.by_address_[address_];
    ++gate_.by_network_[network_];
  }
  if (gate_.running_ >= gate_.concurrent_) {
    if (gate_.waiting_ >= gate_.queue_) {
      leave_client();
      throw busy();
    }
    ++gate_.waiting_;
    const bool got = gate_.freed_.wait_for(lock, gate_.wait_,
                                           [this] { return gate_.running_ < gate_.concurrent_; });
    --gate_.waiting_;
    if (!got) {
      leave_client();
      throw busy();
    }
  }
  ++gate_.running_;
}

void HashGate::Slot::leave_client() {
  if (address_.empty()) {
    return;
  }
  auto drop = [](std::unordered_map<std::string, std::size_t>& held, const std::string& key) {
    if (auto it = held.find(key); it != held.end() && --it->second == 0) {
      held.erase(it);
    }
  };
  drop(gate_.by_address_, address_);
  drop(gate_.by_network_, network_);
}

HashGate::Slot::~Slot() {
  {
    std::lock_guard lock(gate_.mutex_);
    --gate_.running_;
    leave_client();
  }
  gate_.freed_.notify_one();
}

}  // namespace quillara::service
