// A small HTTP/1.1 server on 127.0.0.1 for tests and benchmarks of the
// download code, on Boost.Beast (the HTTP library the project already uses).
// One thread per connection, one request per connection; a handler writes its
// answer through `Reply`, which can send a whole body, announce a length and
// stream it, stream chunked, or close the connection early.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quillara::testing {

struct TestRequest {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;  // names in lower case

  [[nodiscard]] std::string header(std::string_view name) const;
};

class Reply {
 public:
  explicit Reply(boost::asio::ip::tcp::socket& socket) : socket_(socket) {}

  // A whole answer at once.
  void send(int status, std::string_view content_type, std::string_view body);
  void redirect(std::string_view location);
  // The status line and headers; `length` empty means chunked transfer.
  void begin(int status, std::string_view content_type, std::optional<std::size_t> length);
  // Body bytes after begin(); false once the client has gone.
  bool write(std::string_view data);
  // Ends a chunked body. A body sent with a length needs no end.
  void end();

 private:
  boost::asio::ip::tcp::socket& socket_;
  bool chunked_ = false;
};

class TestHttpServer {
 public:
  using Handler = std::function<void(const TestRequest&, Reply&)>;

  TestHttpServer() = default;
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;
  ~TestHttpServer();

  // Exact paths, without the query. Unknown paths answer 404 Not Found.
  void get(std::string path, Handler handler);
  // Binds an ephemeral port on 127.0.0.1 and starts accepting; returns the port.
  int start();
  // Stops accepting and waits for every connection's handler to return.
  void stop();

 private:
  void accept_loop();
  void serve(boost::asio::ip::tcp::socket socket);

  std::map<std::string, Handler> handlers_;
  boost::asio::io_context io_;
  std::optional<boost::asio::ip::tcp::acceptor> acceptor_;
  int port_ = 0;
  bool stopping_ = false;
  std::mutex mutex_;
  std::thread acceptor_thread_;
  std::vector<std::thread> connections_;
};

}  // namespace quillara::testing
