#pragma once
// The HTTP/1.1 transport. Sockets are served by coroutines on one event loop, so a slow or
// idle client costs a socket and a little memory, never a thread; handlers run on a bounded
// worker pool (they may block on the database); streamed bodies are produced on their own
// threads, so waiting on a slow upstream holds no worker either.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "http/message.hpp"

namespace quillara::http {

struct TransportLimits {
  std::size_t header_bytes = std::size_t{16} * 1024;  // request line and headers together
  std::size_t header_count = 100;
  // Whole-message deadlines: a client that trickles bytes cannot stretch them.
  std::chrono::milliseconds header_timeout{10'000};
  std::chrono::milliseconds body_timeout{60'000};
  std::chrono::milliseconds idle_timeout{5'000};  // between requests on a kept-alive connection
  std::chrono::milliseconds write_timeout{30'000};
  std::chrono::milliseconds shutdown_grace{10'000};  // for requests in flight on stop()
  std::size_t max_connections = 4096;
  std::size_t max_connections_per_address = 256;
  std::size_t max_streams = 64;  // streamed replies being produced at once
  std::size_t workers = 32;
  // Bytes of large request bodies (over 1 MiB) held in memory at once, summed over all
  // requests; a body that does not fit is answered 503 before it is read.
  std::size_t body_memory = std::size_t{256} * 1024 * 1024;
};

// Takes a request whose head has been read; see Admission.
using RequestHandler = std::function<Admission(Request&)>;

class Server {
 public:
  Server(TransportLimits limits, RequestHandler handler);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the listening socket; returns the port (the free one chosen for port 0). Throws when
  // the address cannot be bound.
  int bind(const std::string& host, int port);
  // Serves on the calling thread until stop() has let the requests in flight finish.
  void run();
  // Stops accepting, closes idle connections and lets requests in flight finish within the
  // shutdown grace; safe from any thread.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillara::http
