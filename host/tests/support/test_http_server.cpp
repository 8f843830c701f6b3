/*
 * Implements a loopback HTTP server for tests. start binds an ephemeral port and runs accept_loop
 * on its own thread, which gives each accepted socket a thread running serve. serve reads one
 * request, lowercases its header names into a TestRequest and dispatches GET requests by path,
 * with the query stripped, to the handler registered through get; anything else gets a 404. The
 * socket is then shut down. Reply writes straight to that socket. stop sets stopping_ under the
 * mutex, wakes the blocked accept with its own connection and joins every thread. serve reads
 * handlers_ without taking the mutex.
 */
#include "test_http_server.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <utility>

namespace quillara::testing {

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

namespace {
// Boost 1.74's Beast takes its own string_view.
boost::beast::string_view view(std::string_view text) { return {text.data(), text.size()}; }
}  // namespace

// The name is lowercased to match the keys serve stores, so lookups ignore case; a missing header
// yields an empty string. The unsigned char cast keeps tolower defined for bytes above 127.
std::string TestRequest::header(std::string_view name) const {
  std::string key(name);
  for (auto& c : key) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const auto found = headers.find(key);
  return found == headers.end() ? std::string() : found->second;
}

void Reply::send(int status, std::string_view content_type, std::string_view body) {
  // 11 is Beast's encoding of HTTP/1.1 (major times ten plus minor). The int status is cast
  // through unchanged, so any number can be sent.
  http::response<http::string_body> res{static_cast<http::status>(status), 11};
  res.set(http::field::content_type, view(content_type));
  res.set(http::field::connection, "close");
  res.body() = std::string(body);
  // Sets Content-Length from the body just assigned.
  res.prepare_payload();
  boost::system::error_code ignored;
  // Write errors are dropped; a client that has gone just misses the answer.
  http::write(socket_, res, ignored);
}

void Reply::redirect(std::string_view location) {
  http::response<http::empty_body> res{http::status::found, 11};
  res.set(http::field::location, view(location));
  res.set(http::field::connection, "close");
  // An explicit zero length tells the client there is no body to wait for.
  res.content_length(0);
  boost::system::error_code ignored;
  http::write(socket_, res, ignored);
}

void Reply::begin(int status, std::string_view content_type, std::optional<std::size_t> length) {
  http::response<http::empty_body> res{static_cast<http::status>(status), 11};
  res.set(http::field::content_type, view(content_type));
  res.set(http::field::connection, "close");
  // Remembered so that write and end frame later bytes the way this header announced.
  chunked_ = !length.has_value();
  if (chunked_) {
    res.chunked(true);
  } else {
    res.content_length(*length);
  }
  // write_header sends only the status line and headers; body bytes follow through write.
  http::response_serializer<http::empty_body> serializer{res};
  boost::system::error_code ignored;
  http::write_header(socket_, serializer, ignored);
}

bool Reply::write(std::string_view data) {
  boost::system::error_code error;
  if (chunked_) {
    // In chunked mode each call becomes one chunk with its own size line. Otherwise bytes go out
    // raw, and the announced length is not enforced.
    net::write(socket_, http::make_chunk(net::buffer(data.data(), data.size())), error);
  } else {
    net::write(socket_, net::buffer(data.data(), data.size()), error);
  }
  return !error;
}

void Reply::end() {
  // With a declared length nothing is sent; the close after the handler returns ends the exchange.
  if (chunked_) {
    boost::system::error_code ignored;
    net::write(socket_, http::make_chunk_last(), ignored);
  }
}

// Stopping in the destructor joins all threads even when a test never calls stop.
TestHttpServer::~TestHttpServer() { stop(); }

void TestHttpServer::get(std::string path, Handler handler) {
  handlers_[std::move(path)] = std::move(handler);
}

int TestHttpServer::start() {
  // Port 0 lets the system pick a free port, read back from local_endpoint.
  acceptor_.emplace(io_, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
  port_ = acceptor_->local_endpoint().port();
  acceptor_thread_ = std::thread([this]() { accept_loop(); });
  return port_;
}

void TestHttpServer::accept_loop() {
  for (;;) {
    tcp::socket socket(io_);
    boost::system::error_code error;
    acceptor_->accept(socket, error);
    // Holding the mutex orders this check against stop(). Once stopping_ is set no connection
    // thread is added, so stop joins a final list; the wake connection itself is dropped here.
    const std::lock_guard lock(mutex_);
    if (stopping_) {
      return;
    }
    if (!error) {
      // Threads accumulate, one per request, and are joined only by stop.
      connections_.emplace_back([this, s = std::move(socket)]() mutable { serve(std::move(s)); });
    }
  }
}

void TestHttpServer::serve(tcp::socket socket) {
  boost::beast::flat_buffer buffer;
  http::request<http::string_body> req;
  boost::system::error_code error;
  http::read(socket, buffer, req, error);
  if (!error) {
    TestRequest request;
    request.method = std::string(req.method_string());
    request.target = std::string(req.target());
    for (const auto& field : req) {
      std::string name(field.name_string());
      for (auto& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      request.headers[name] = std::string(field.value());
    }
    // Example: "/downloads/next?x=1" becomes "/downloads/next"; without a '?', find gives npos and
    // substr keeps the whole target.
    const auto path = request.target.substr(0, request.target.find('?'));
    Reply reply(socket);
    const auto found = handlers_.find(path);
    // A non-GET request to a registered path also gets 404.
    if (req.method() == http::verb::get && found != handlers_.end()) {
      found->second(request, reply);
    } else {
      reply.send(404, "text/plain", "not found");
    }
  }
  // Errors are ignored; closing is what ends a response that was sent without a length or cut
  // short.
  socket.shutdown(tcp::socket::shutdown_both, error);
  socket.close(error);
}

void TestHttpServer::stop() {
  {
    const std::lock_guard lock(mutex_);
    // Covers stop before start and a second call, such as the destructor after an explicit stop.
    if (!acceptor_ || stopping_) {
      return;
    }
    stopping_ = true;
  }
  // Wake the blocking accept with a connection of our own.
  {
    // This connection is accepted; accept_loop then sees stopping_ and returns.
    tcp::socket wake(io_);
    boost::system::error_code ignored;
    wake.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_), ignored);
  }
  // The acceptor thread is joined before the acceptor is closed, so the close never overlaps a
  // running accept.
  acceptor_thread_.join();
  boost::system::error_code ignored;
  acceptor_->close(ignored);
  // Waits for every handler to return; a handler that blocks keeps stop waiting here.
  for (auto& connection : connections_) {
    connection.join();
  }
  connections_.clear();
}

}  // namespace quillara::testing
