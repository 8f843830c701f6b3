#pragma once
// The server assembled: data folder, database, services, the route table and the HTTP
// listener.
#include <filesystem>
#include <memory>
#include <string>

#include "core/clock.hpp"
#include "options.hpp"

namespace quillara {

class App {
 public:
  // Creates the data folder, applies migrations and, on first start, seeds the demo workspace.
  App(Options options, const Clock& clock);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Binds the listening socket; returns the port (the free one chosen for port 0).
  int bind();
  // Serves on the calling thread until stop() has let the requests in flight finish; returns
  // false when the listener failed.
  bool run();
  // Stops accepting and lets requests in flight finish (within the shutdown grace); safe from
  // any thread and from a signal-waiting thread.
  void stop();

  int port() const;
  const std::string& public_url() const;
  // True when this start created the demo workspace.
  bool seeded() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillara
