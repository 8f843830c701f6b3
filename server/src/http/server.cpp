#include "http/server.hpp"

#include <sys/socket.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "http/errors.hpp"

namespace quillara::http {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using net::awaitable;
using net::use_awaitable;
using tcp = net::ip::tcp;

namespace {

// A body the handler answered without reading is read and dropped when it is this small, so
// the connection stays usable; a larger one closes the connection instead.
constexpr std::uint64_t kDiscardLimit = std::uint64_t{1024} * 1024;
// After a reply that closes the connection, what the client is still sending is read and
// dropped for a moment: closing with unread input resets the connection, and the client
// could lose the reply.
constexpr std::uint64_t kLingerBytes = std::uint64_t{16} * 1024 * 1024;
constexpr std::chrono::seconds kLingerTime{2};
// Stands for a request whose head could not be read.
const Request kNoRequest;
// Pieces a streamed reply may have waiting before its producer is held back.
constexpr std::size_t kStreamBacklog = 64;

// Runs `work` on the pool and resumes the caller on its own executor with the result.
// Arguments of a co_await expression are kept to references and trivially destructible
// values: GCC 12 may destroy a non-trivial temporary there twice.
template <class T>
awaitable<T> on_pool(net::thread_pool& pool, const std::function<T()>& work) {
  auto run = [&work]() -> awaitable<T> { co_return work(); };
  co_return co_await net::co_spawn(pool, run, use_awaitable);
}

// Hands the pieces of a streamed body from its producer thread to the connection.
struct StreamPipe {
  explicit StreamPipe(net::io_context& io) : wake(io) {}
  std::mutex mutex;
  std::condition_variable room;
  std::deque<std::string> pieces;
  bool done = false;  // the producer has returned
  bool gone = false;  // the connection no longer takes pieces
  net::steady_timer wake;
};

}  // namespace

struct Server::Impl {
  struct Conn {
    explicit Conn(tcp::socket s) : stream(std::move(s)) {}
    beast::tcp_stream stream;
    bool busy = false;  // a request is being answered
  };

  Impl(TransportLimits l, RequestHandler h)
      : limits(l), handler(std::move(h)), pool(l.workers), acceptor(io), grace(io) {}

  TransportLimits limits;
  RequestHandler handler;
  // Touched only on the event loop; declared before it, so they outlive the coroutines it
  // may still hold when it is destroyed.
  std::unordered_map<std::string, std::size_t> per_address;
  std::unordered_set<Conn*> conns;
  bool stopping = false;
  std::atomic<std::size_t> streams{0};
  std::atomic<std::size_t> body_bytes{0};  // large bodies held in memory (see body_memory)
  net::io_context io{1};
  net::thread_pool pool;
  tcp::acceptor acceptor;
  net::steady_timer grace;

  awaitable<void> accept_loop();
  awaitable<void> refuse(tcp::socket socket);
  // How the request being served is answered.
  struct Reply {
    Response res;
    unsigned version = 11;
    bool close = false;
    bool linger_after = false;  // read and drop what the client still sends before closing
  };

  awaitable<void> session(tcp::socket socket, std::string address);
  // Waits for a request and reads its head; false when the connection ends (after answering
  // a head that is too large or malformed).
  awaitable<bool> read_head(Conn& conn, beast::flat_buffer& buffer,
                            bhttp::request_parser<bhttp::empty_body>& head, bool first);
  // Checks the header count and the target and fills `req`; false when the connection ended
  // with a refusal.
  awaitable<bool> check_head(Conn& conn, beast::flat_buffer& buffer,
                             const bhttp::request<bhttp::empty_body>& msg,
                             const std::string& address, Request& req, Reply& reply);
  // Admits the request, takes or drops its body and fills the reply; false when the
  // connection broke.
  awaitable<bool> serve(Conn& conn, beast::flat_buffer& buffer,
                        bhttp::request_parser<bhttp::empty_body>& head, Request& req, Reply& reply);
  // Reads the body of an admitted request within its limit and runs the handler on it.
  awaitable<bool> read_body(Conn& conn, beast::flat_buffer& buffer,
                            bhttp::request_parser<bhttp::empty_body>& head, Admission& admission,
                            Request& req, Reply& reply);
  awaitable<void> answer(Conn& conn, const Request& req, Response& res, unsigned version,
                         bool close);
  awaitable<void> write_stream(Conn& conn, StreamProducer& producer);
  awaitable<void> linger(Conn& conn, beast::flat_buffer& buffer);
  void begin_shutdown();
  void ended(Conn* conn, const std::string& address);
};

Server::Server(TransportLimits limits, RequestHandler handler)
    : impl_(std::make_unique<Impl>(limits, std::move(handler))) {}

Server::~Server() {
  // Streams still being produced hold the event loop's timers; let them notice the end.
  for (int i = 0; i < 500 && impl_->streams.load() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  impl_->pool.join();
}

int Server::bind(const std::string& host, int port) {
  auto& a = impl_->acceptor;
  const tcp::endpoint endpoint(net::ip::make_address(host), static_cast<unsigned short>(port));
  a.open(endpoint.protocol());
  a.set_option(net::socket_base::reuse_address(true));
  a.bind(endpoint);
  a.listen(net::socket_base::max_listen_connections);
  return a.local_endpoint().port();
}

void Server::run() {
  net::co_spawn(impl_->io, impl_->accept_loop(), net::detached);
  impl_->io.run();
}

void Server::stop() {
  net::post(impl_->io, [impl = impl_.get()] { impl->begin_shutdown(); });
}

void Server::Impl::begin_shutdown() {
  if (stopping) {
    return;
  }
  stopping = true;
  beast::error_code ec;
  acceptor.close(ec);
  for (Conn* c : conns) {
    if (!c->busy) {
      c->stream.socket().close(ec);
    }
  }
  if (conns.empty()) {
    return;
  }
  grace.expires_after(limits.shutdown_grace);
  grace.async_wait([this](beast::error_code wait_ec) {
    if (wait_ec) {
      return;
    }
    beast::error_code ignored;
    for (Conn* c : conns) {
      c->stream.socket().close(ignored);
    }
  });
}

void Server::Impl::ended(Conn* conn, const std::string& address) {
  conns.erase(conn);
  if (auto it = per_address.find(address); it != per_address.end() && --it->second == 0) {
    per_address.erase(it);
  }
  if (stopping && conns.empty()) {
    grace.cancel();
  }
}

awaitable<void> Server::Impl::accept_loop() {
  net::steady_timer pause(io);
  while (!stopping) {
    beast::error_code ec;
    tcp::socket socket = co_await acceptor.async_accept(net::redirect_error(use_awaitable, ec));
    if (ec) {
      if (stopping || ec == net::error::operation_aborted) {
        co_return;
      }
      // Out of descriptors or a similar passing failure: give closing connections a moment.
      pause.expires_after(std::chrono::milliseconds(50));
      co_await pause.async_wait(net::redirect_error(use_awaitable, ec));
      continue;
    }
    const auto remote = socket.remote_endpoint(ec);
    if (ec) {
      continue;
    }
    std::string address = remote.address().to_string();
    if (conns.size() >= limits.max_connections ||
        per_address[address] >= limits.max_connections_per_address) {
      if (per_address[address] == 0) {
        per_address.erase(address);
      }
      net::co_spawn(io, refuse(std::move(socket)), net::detached);
      continue;
    }
    ++per_address[address];
    socket.set_option(tcp::no_delay(true), ec);
    net::co_spawn(io, session(std::move(socket), std::move(address)), net::detached);
  }
}

awaitable<void> Server::Impl::refuse(tcp::socket socket) {
  beast::tcp_stream stream(std::move(socket));
  static const std::string reply =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; "
      "charset=utf-8\r\nRetry-After: 1\r\nConnection: close\r\nContent-Length: 74\r\n\r\n"
      R"({"error":"busy","message":"Too many connections; try again in a moment."})";
  stream.expires_after(std::chrono::seconds(1));
  beast::error_code ec;
  co_await net::async_write(stream, net::buffer(reply), net::redirect_error(use_awaitable, ec));
  stream.socket().shutdown(tcp::socket::shutdown_both, ec);
}

namespace {

Request to_request(const bhttp::request<bhttp::empty_body>& msg, const std::string& address,
                   bool& valid) {
  Request req;
  req.method = std::string(msg.method_string());
  req.target = std::string(msg.target());
  req.remote_addr = address;
  for (const auto& field : msg) {
    req.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }
  valid = parse_target(req.target, req.path, req.params);
  return req;
}

// A malformed request (answered with 400), as against a client that went away or timed out.
bool is_parse_error(const beast::error_code& ec) {
  return ec.category() == bhttp::make_error_code(bhttp::error::bad_target).category() &&
         ec != bhttp::error::end_of_stream && ec != bhttp::error::partial_message;
}

}  // namespace

awaitable<void> Server::Impl::session(tcp::socket socket, std::string address) {
  Conn conn(std::move(socket));
  conns.insert(&conn);
  struct Guard {
    Impl& self;
    Conn* conn;
    const std::string& address;
    ~Guard() { self.ended(conn, address); }
  } guard{*this, &conn, address};

  beast::flat_buffer buffer;
  bool first = true;
  beast::error_code ec;
  while (!stopping) {
    conn.busy = false;
    bhttp::request_parser<bhttp::empty_body> head;
    if (!co_await read_head(conn, buffer, head, first)) {
      co_return;
    }
    first = false;
    conn.busy = true;
    Request req;
    Reply reply;
    if (!co_await check_head(conn, buffer, head.get(), address, req, reply)) {
      co_return;
    }
    if (!co_await serve(conn, buffer, head, req, reply)) {
      co_return;
    }
    reply.close = reply.close || stopping;
    co_await answer(conn, req, reply.res, reply.version, reply.close);
    if (reply.close) {
      if (reply.linger_after) {
        co_await linger(conn, buffer);
      } else {
        conn.stream.socket().shutdown(tcp::socket::shutdown_send, ec);
      }
      co_return;
    }
  }
}

awaitable<bool> Server::Impl::read_head(Conn& conn, beast::flat_buffer& buffer,
                                        bhttp::request_parser<bhttp::empty_body>& head,
                                        bool first) {
  beast::error_code ec;
  if (buffer.size() == 0) {
    // Waiting for a request: a new connection gets the header deadline, a kept-alive one
    // the shorter idle deadline.
    conn.stream.expires_after(first ? limits.header_timeout : limits.idle_timeout);
    const std::size_t n = co_await conn.stream.async_read_some(
        buffer.prepare(4096), net::redirect_error(use_awaitable, ec));
    if (ec) {
      co_return false;
    }
    buffer.commit(n);
  }

  head.header_limit(static_cast<std::uint32_t>(limits.header_bytes));
  // Limited once the route is known (boost::none would refuse every body in Boost 1.74).
  head.body_limit(std::numeric_limits<std::uint64_t>::max());
  conn.stream.expires_after(limits.header_timeout);
  co_await bhttp::async_read_header(conn.stream, buffer, head,
                                    net::redirect_error(use_awaitable, ec));
  if (ec == bhttp::error::header_limit) {
    Response res = error_response(431, "headers_too_large", "The request headers are too large.");
    co_await answer(conn, kNoRequest, res, 11, true);
    co_await linger(conn, buffer);
    co_return false;
  }
  if (ec) {
    if (is_parse_error(ec)) {
      Response res = error_response(400, "bad_request", "The request is malformed.");
      co_await answer(conn, kNoRequest, res, 11, true);
    }
    co_return false;
  }
  co_return true;
}

awaitable<bool> Server::Impl::check_head(Conn& conn, beast::flat_buffer& buffer,
                                         const bhttp::request<bhttp::empty_body>& msg,
                                         const std::string& address, Request& req, Reply& reply) {
  reply.version = msg.version();
  reply.close = !msg.keep_alive();
  const auto field_count = static_cast<std::size_t>(std::distance(msg.begin(), msg.end()));
  if (field_count > limits.header_count) {
    Response res = error_response(431, "headers_too_large", "The request has too many headers.");
    co_await answer(conn, kNoRequest, res, reply.version, true);
    co_await linger(conn, buffer);
    co_return false;
  }
  bool valid = false;
  req = to_request(msg, address, valid);
  if (!valid) {
    Response res = error_response(400, "bad_request", "The request target is malformed.");
    co_await answer(conn, req, res, reply.version, true);
    co_await linger(conn, buffer);
    co_return false;
  }
  co_return true;
}

awaitable<bool> Server::Impl::serve(Conn& conn, beast::flat_buffer& buffer,
                                    bhttp::request_parser<bhttp::empty_body>& head, Request& req,
                                    Reply& reply) {
  const bool chunked = head.get().chunked();
  const auto length = head.content_length();
  const bool has_body = chunked || (length && *length > 0);

  RequestHandler& h = handler;
  const std::function<Admission()> admit = [&h, &req, has_body] {
    Admission a = h(req);
    if (!a.answer && !has_body) {
      a.answer = a.finish(req);
    }
    return a;
  };
  Admission admission = co_await on_pool<Admission>(pool, admit);

  if (admission.answer) {
    reply.res = std::move(*admission.answer);
    if (!has_body) {
      co_return true;
    }
    // Answered without its body: drop a small one to keep the connection, else close.
    if (!chunked && *length <= kDiscardLimit) {
      bhttp::request_parser<bhttp::string_body> drop(std::move(head));
      drop.body_limit(kDiscardLimit);
      conn.stream.expires_after(limits.body_timeout);
      beast::error_code ec;
      co_await bhttp::async_read(conn.stream, buffer, drop, net::redirect_error(use_awaitable, ec));
      co_return !ec;
    }
    reply.close = true;
    reply.linger_after = true;
    co_return true;
  }
  if (length && *length > admission.max_body) {
    reply.res = error_response(413, "payload_too_large", "The request body is too large.");
    reply.close = true;
    reply.linger_after = true;
    co_return true;
  }
  // A large body is held whole in memory while it is read and handled: all of them together
  // stay within the budget, the rest wait outside (503) without being read.
  const std::uint64_t held = chunked ? admission.max_body : *length;
  std::size_t reserved = 0;
  if (held > kDiscardLimit) {
    std::size_t now = body_bytes.load();
    do {
      if (now + held > limits.body_memory) {
        reply.res = error_response(503, "busy", "The server is busy; try again in a moment.");
        reply.res.set_header("Retry-After", "5");
        reply.close = true;
        reply.linger_after = true;
        co_return true;
      }
    } while (!body_bytes.compare_exchange_weak(now, now + held));
    reserved = held;
  }
  struct Release {
    std::atomic<std::size_t>& bytes;
    std::size_t n;
    ~Release() { bytes -= n; }
  } release{body_bytes, reserved};
  const bool read = co_await read_body(conn, buffer, head, admission, req, reply);
  co_return read;
}

awaitable<bool> Server::Impl::read_body(Conn& conn, beast::flat_buffer& buffer,
                                        bhttp::request_parser<bhttp::empty_body>& head,
                                        Admission& admission, Request& req, Reply& reply) {
  beast::error_code ec;
  if (iequals(req.header("Expect"), "100-continue")) {
    static const std::string go_on = "HTTP/1.1 100 Continue\r\n\r\n";
    conn.stream.expires_after(limits.write_timeout);
    co_await net::async_write(conn.stream, net::buffer(go_on),
                              net::redirect_error(use_awaitable, ec));
    if (ec) {
      co_return false;
    }
  }
  bhttp::request_parser<bhttp::string_body> full(std::move(head));
  full.body_limit(admission.max_body);
  conn.stream.expires_after(limits.body_timeout);
  co_await bhttp::async_read(conn.stream, buffer, full, net::redirect_error(use_awaitable, ec));
  if (ec == bhttp::error::body_limit) {
    reply.res = error_response(413, "payload_too_large", "The request body is too large.");
    reply.close = true;
    reply.linger_after = true;
    co_return true;
  }
  if (ec) {
    co_return false;
  }
  req.body = std::move(full.get().body());
  // While the handler runs, a client that closes its connection is noticed (a read of zero
  // bytes, peeked so a pipelined request stays unread), so long work can stop.
  req.client_gone = std::make_shared<std::atomic<bool>>(false);
  auto& socket = conn.stream.socket();
  socket.async_wait(tcp::socket::wait_read, [gone = req.client_gone, fd = socket.native_handle()](
                                                const beast::error_code& wait_ec) {
    if (wait_ec) {
      return;
    }
    char byte = 0;
    const auto n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
      *gone = true;
    }
  });
  const std::function<Response()> finish = [&admission, &req] { return admission.finish(req); };
  reply.res = co_await on_pool<Response>(pool, finish);
  beast::error_code ignored;
  socket.cancel(ignored);
  co_return true;
}

awaitable<void> Server::Impl::answer(Conn& conn, const Request& req, Response& res,
                                     unsigned version, bool close) {
  if (res.stream && streams.load() >= limits.max_streams) {
    res = error_response(503, "busy", "Too many replies are being streamed; try again soon.");
    res.set_header("Retry-After", "5");
  }
  bhttp::response<bhttp::empty_body> head;
  head.version(version);
  head.result(static_cast<unsigned>(res.status));
  for (const auto& [name, value] : res.headers) {
    head.insert(name, value);
  }
  if (close) {
    head.set(bhttp::field::connection, "close");
  } else if (version == 10) {
    head.set(bhttp::field::connection, "keep-alive");
  }
  const bool no_body = res.status == 204 || res.status == 304;
  const bool head_only = no_body || req.method == "HEAD";
  if (res.stream && !head_only) {
    head.chunked(true);
  } else if (!no_body) {
    head.content_length(res.file ? res.file->length : res.body.size());
  }

  beast::error_code ec;
  bhttp::response_serializer<bhttp::empty_body> serializer(head);
  conn.stream.expires_after(limits.write_timeout);
  co_await bhttp::async_write_header(conn.stream, serializer,
                                     net::redirect_error(use_awaitable, ec));
  if (ec || head_only) {
    co_return;
  }
  if (res.stream) {
    co_await write_stream(conn, res.stream);
  } else if (res.file) {
    std::ifstream in(res.file->path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(res.file->offset));
    std::vector<char> piece(std::size_t{64} * 1024);
    std::uint64_t left = res.file->length;
    while (left > 0 && in) {
      in.read(piece.data(),
              static_cast<std::streamsize>(std::min<std::uint64_t>(left, piece.size())));
      const auto got = static_cast<std::size_t>(in.gcount());
      if (got == 0) {
        break;
      }
      conn.stream.expires_after(limits.write_timeout);
      co_await net::async_write(conn.stream, net::buffer(piece.data(), got),
                                net::redirect_error(use_awaitable, ec));
      if (ec) {
        co_return;
      }
      left -= got;
    }
    if (left > 0) {
      // The file shrank under us: the announced length cannot be kept.
      conn.stream.socket().close(ec);
    }
  } else if (!res.body.empty()) {
    conn.stream.expires_after(limits.write_timeout);
    co_await net::async_write(conn.stream, net::buffer(res.body),
                              net::redirect_error(use_awaitable, ec));
  }
}

awaitable<void> Server::Impl::write_stream(Conn& conn, StreamProducer& producer) {
  auto pipe = std::make_shared<StreamPipe>(io);
  ++streams;
  std::thread([pipe, producer = std::move(producer), ex = io.get_executor(), this]() {
    auto notify = [&] { net::post(ex, [pipe] { pipe->wake.cancel(); }); };
    try {
      producer([&](std::string_view piece) {
        std::unique_lock lock(pipe->mutex);
        pipe->room.wait(lock, [&] { return pipe->gone || pipe->pieces.size() < kStreamBacklog; });
        if (pipe->gone) {
          return false;
        }
        pipe->pieces.emplace_back(piece);
        lock.unlock();
        notify();
        return true;
      });
    } catch (const std::exception& e) {
      std::cerr << "quillara-server: error while streaming a reply: " << e.what() << std::endl;
    }
    {
      std::lock_guard lock(pipe->mutex);
      pipe->done = true;
    }
    notify();
    --streams;
  }).detach();

  struct Leave {
    StreamPipe& pipe;
    ~Leave() {
      {
        std::lock_guard lock(pipe.mutex);
        pipe.gone = true;
      }
      pipe.room.notify_all();
    }
  } leave{*pipe};

  beast::error_code ec;
  for (;;) {
    std::deque<std::string> batch;
    bool done = false;
    {
      std::lock_guard lock(pipe->mutex);
      batch.swap(pipe->pieces);
      done = pipe->done;
    }
    pipe->room.notify_all();
    for (const auto& piece : batch) {
      if (piece.empty()) {
        continue;
      }
      const auto chunk = bhttp::make_chunk(net::buffer(piece));
      conn.stream.expires_after(limits.write_timeout);
      co_await net::async_write(conn.stream, chunk, net::redirect_error(use_awaitable, ec));
      if (ec) {
        co_return;
      }
    }
    if (done && batch.empty()) {
      break;
    }
    if (batch.empty()) {
      pipe->wake.expires_at(net::steady_timer::time_point::max());
      co_await pipe->wake.async_wait(net::redirect_error(use_awaitable, ec));
    }
  }
  const auto last = bhttp::make_chunk_last();
  conn.stream.expires_after(limits.write_timeout);
  co_await net::async_write(conn.stream, last, net::redirect_error(use_awaitable, ec));
}

awaitable<void> Server::Impl::linger(Conn& conn, beast::flat_buffer& buffer) {
  beast::error_code ec;
  conn.stream.socket().shutdown(tcp::socket::shutdown_send, ec);
  conn.stream.expires_after(kLingerTime);
  std::uint64_t dropped = 0;
  buffer.clear();
  while (!ec && dropped < kLingerBytes) {
    const std::size_t n = co_await conn.stream.async_read_some(
        buffer.prepare(std::size_t{64} * 1024), net::redirect_error(use_awaitable, ec));
    dropped += n;
  }
}

}  // namespace quillara::http
