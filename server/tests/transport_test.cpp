// The transport against hostile clients, on the server executable itself: every case gets
// its refusal (or its slice) and the server keeps answering afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

namespace fs = std::filesystem;
namespace net = boost::asio;
namespace bhttp = boost::beast::http;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

// The executable on a free port with short deadlines and a small per-address cap, so slow
// clients are cut off quickly.
class ServerProcess {
 public:
  // The process id in the folder name keeps parallel test runs apart. Removing the folder first
  // clears whatever an earlier run with the same id left behind.
  ServerProcess()
      : dir_(fs::temp_directory_path() / ("quillara-transport-" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "web");
    // This page gives the static-file path something to serve and an ETag for the revalidation
    // test.
    std::ofstream(dir_ / "web" / "index.html") << "<!doctype html><title>q</title>";
    fs::create_directories(dir_ / "data" / "downloads");
    std::ofstream file(dir_ / "data" / "downloads" / "setup.bin", std::ios::binary);
    // Byte n is 'a' + n % 26, so bytes 2 to 4 are "cde", the slice the range test expects.
    for (int i = 0; i < 1000; ++i) {
      file.put(static_cast<char>('a' + i % 26));
    }
    file.close();
    int fds[2];
    // The pipe carries the child's standard output back, so the parent can read the port the
    // server reports.
    EXPECT_EQ(pipe(fds), 0);
    pid_ = fork();
    if (pid_ == 0) {
      // In the child, standard output becomes the pipe's write end, and both original descriptors
      // are closed so only the server holds the pipe.
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      const std::string data = (dir_ / "data").string();
      const std::string web = (dir_ / "web").string();
      // Port 0 lets the system choose a free port. The 300 ms deadlines and the cap of 8
      // connections per address let the slow-client and cap cases end quickly.
      execl(QUILLARA_SERVER_EXE, QUILLARA_SERVER_EXE, "--port", "0", "--fast-hash", "--data",
            data.c_str(), "--web", web.c_str(), "--header-timeout-ms", "300", "--body-timeout-ms",
            "300", "--idle-timeout-ms", "300", "--max-connections-per-address", "8", "--threads",
            "4", static_cast<char*>(nullptr));
      // This runs only when execl fails; _exit leaves the process without running the copied
      // parent's exit handlers.
      _exit(127);
    }
    close(fds[1]);
    // The parent drops its own write end and wraps the read end, so the first output line can be
    // read with fgets.
    out_ = fdopen(fds[0], "r");
    char line[256] = {};
    if (fgets(line, sizeof line, out_) != nullptr) {
      const std::string text = line;
      // The port is the number after the last colon of the first printed line. If nothing is
      // printed, port_ stays 0 and the test's ASSERT_GT stops it.
      const auto colon = text.rfind(':');
      port_ = std::stoi(text.substr(colon + 1));
    }
  }
  ~ServerProcess() {
    // The server gets SIGTERM and is then reaped. Exit status 0 is what shows that it shut down
    // cleanly.
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ends cleanly on SIGTERM";
    fclose(out_);
    fs::remove_all(dir_);
  }
  int port() const { return port_; }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
};

// A client that writes whatever it likes and reads whatever comes back.
class RawClient {
 public:
  explicit RawClient(int port) : socket_(io_) {
    socket_.connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
  }
  // Errors are ignored: the server may have closed the connection already.
  void send(const std::string& bytes) {
    boost::system::error_code ec;
    net::write(socket_, net::buffer(bytes), ec);
  }
  // The status of the reply, or 0 when the connection closed without one.
  int status() {
    boost::system::error_code ec;
    bhttp::response_parser<bhttp::string_body> parser;
    // The client's body limit is lifted so a large reply is never refused on this side; only what
    // the server sent is judged.
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    bhttp::read(socket_, buffer_, parser, ec);
    // A connection closed before a complete header yields 0. A reply whose body was cut short
    // still reports its status.
    if (!parser.is_header_done()) {
      return 0;
    }
    last_ = parser.release();
    return static_cast<int>(last_.result_int());
  }
  const bhttp::response<bhttp::string_body>& last() const { return last_; }

 private:
  net::io_context io_;
  tcp::socket socket_;
  boost::beast::flat_buffer buffer_;
  bhttp::response<bhttp::string_body> last_;
};

// True once the server answers a health check (connections just closed by a case may still
// count against the per-address cap for a moment).
bool answers(int port) {
  // Up to 100 tries 20 ms apart, about two seconds, leave time for connections a case just dropped
  // to leave the per-address count.
  for (int i = 0; i < 100; ++i) {
    RawClient c(port);
    c.send("GET /api/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    if (c.status() == 200) {
      return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// Nesting of 150,000 brackets is still valid JSON but far deeper than any real request. Each case
// sending it expects 400.
std::string deep_json(std::size_t depth) {
  return "{\"chosen\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Builds the raw bytes of a request. Content-Length comes from body.size(), so the server reads
// exactly the body that follows.
std::string request(const std::string& method, const std::string& target, const std::string& token,
                    const std::string& body) {
  std::string r =
      method + " " + target + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
  if (!token.empty()) {
    r += "Authorization: Bearer " + token + "\r\n";
  }
  return r + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class TransportTest : public ::testing::Test {
 protected:
  // The suite shares one server process, which is why each case is followed by a health check.
  static void SetUpTestSuite() { server_ = new ServerProcess(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static std::string login(const std::string& who) {
    const auto r =
        http_request(server_->port(), "POST", "/api/auth/login",
                     nlohmann::json{{"email", demo(who)}, {"password", "quillara-demo"}}.dump());
    EXPECT_EQ(r.status, 200) << r.body;
    // A failed sign-in returns an empty token, so the following requests go out unauthenticated
    // and their expectations fail visibly.
    return r.json.is_object() ? r.json.value("access_token", "") : "";
  }
  static ServerProcess* server_;
};
ServerProcess* TransportTest::server_ = nullptr;

TEST_F(TransportTest, HostileClientsAreRefusedAndTheServerKeepsAnswering) {
  const int port = server_->port();
  ASSERT_GT(port, 0);
  const std::string learner = login("learner3");
  const std::string owner = login("publisher");
  const std::string deep = deep_json(150'000);

  struct Case {
    const char* name;
    std::function<int(int)> act;  // returns the status seen, 0 for a closed connection
    int expected;
  };
  // Turns fixed bytes into a case action: a fresh connection, one write, one read.
  const auto send_and_read = [](const std::string& bytes) {
    return [bytes](int p) {
      RawClient c(p);
      c.send(bytes);
      return c.status();
    };
  };
  const std::vector<Case> cases = {
      {"deep JSON in an answer", send_and_read(request("POST", "/api/me/answers", learner, deep)),
       400},
      {"deep JSON in branding",
       send_and_read(request("PATCH", "/api/tenant/branding", owner, deep)), 400},
      {"deep JSON in a note", send_and_read(request("POST", "/api/me/notes", learner, deep)), 400},
      {"deep JSON in a sign-in", send_and_read(request("POST", "/api/auth/login", "", deep)), 400},
      {"headers trickled past the deadline",
       [](int p) {
         // Each header line arrives within 100 ms, but the 8 writes take 800 ms against a 300 ms
         // header deadline. The server must close without a reply, so the case expects 0.
         RawClient c(p);
         c.send("GET /api/health HTTP/1.1\r\nHost: x\r\n");
         for (int i = 0; i < 8; ++i) {
           std::this_thread::sleep_for(100ms);
           c.send("X-Slow: 1\r\n");
         }
         return c.status();
       },
       0},
      {"body trickled past the deadline",
       [](int p) {
         // Content-Length promises 100 bytes, but only 9 arrive over 800 ms. Past the 300 ms body
         // deadline the connection closes with no reply.
         RawClient c(p);
         c.send("POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{");
         for (int i = 0; i < 8; ++i) {
           std::this_thread::sleep_for(100ms);
           c.send(" ");
         }
         return c.status();
       },
       0},
      {"an announced body over the limit is refused before it is sent",
       send_and_read(
           "POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 2000000000\r\n\r\n"),
       413},
      {"a flood of headers",
       [](int p) {
         // 100,000 lines of 8 bytes make about 800,000 bytes of headers, refused with 431.
         std::string flood = "GET /api/health HTTP/1.1\r\nHost: x\r\n";
         for (int i = 0; i < 100'000; ++i) {
           flood += "X-F: 1\r\n";
         }
         RawClient c(p);
         c.send(flood + "\r\n");
         return c.status();
       },
       431},
      {"too many headers within the byte limit",
       [](int p) {
         // 150 header lines make only about 1.2 KB, so a 431 here must come from the number of
         // fields, not their size.
         std::string many = "GET /api/health HTTP/1.1\r\nHost: x\r\n";
         for (int i = 0; i < 150; ++i) {
           many += "X-M: 1\r\n";
         }
         RawClient c(p);
         c.send(many + "\r\n");
         return c.status();
       },
       431},
      {"more connections from one address than allowed",
       [](int p) {
         // Eight connections each send a partial request line and stay open until the lambda
         // returns, filling the cap of 8. The ninth connection is then refused with 503.
         std::vector<std::unique_ptr<RawClient>> held;
         for (int i = 0; i < 8; ++i) {
           held.push_back(std::make_unique<RawClient>(p));
           held.back()->send("GET /api/health HTTP/1.1\r\n");
         }
         RawClient extra(p);
         return extra.status();
       },
       503},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.act(port), c.expected) << c.name;
    // Every case must leave the server able to answer a later client.
    EXPECT_TRUE(answers(port)) << "after: " << c.name;
  }
}

TEST_F(TransportTest, ByteRangesAndRevalidation) {
  const int port = server_->port();
  struct Case {
    const char* range;
    int status;
    const char* content_range;
    std::size_t length;
  };
  const Case cases[] = {
      {"", 200, "", 1000},
      {"bytes=0-99", 206, "bytes 0-99/1000", 100},
      {"bytes=990-", 206, "bytes 990-999/1000", 10},
      {"bytes=-5", 206, "bytes 995-999/1000", 5},
      {"bytes=500-5000", 206, "bytes 500-999/1000", 500},
      {"bytes=1000-", 416, "bytes */1000", 0},
  };
  for (const auto& c : cases) {
    Headers h;
    // An empty range string sends no Range header, so the whole file returns with 200 and no
    // Content-Range.
    if (*c.range) {
      h.emplace("Range", c.range);
    }
    const auto r = http_request(port, "GET", "/downloads/setup.bin", "", h);
    EXPECT_EQ(r.status, c.status) << c.range;
    EXPECT_EQ(r.header("Content-Range"), c.content_range) << c.range;
    EXPECT_EQ(r.body.size(), c.length) << c.range;
    EXPECT_EQ(r.header("Accept-Ranges"), "bytes") << c.range;
  }
  EXPECT_EQ(http_request(port, "GET", "/downloads/setup.bin", "", {{"Range", "bytes=2-4"}}).body,
            "cde");

  // Unchanged content is not sent again.
  const std::string token = login("learner3");
  const Headers auth = {{"Authorization", "Bearer " + token}};
  // Revalidation is checked on both an authenticated API response and a static file.
  for (const auto& [target, headers] : std::vector<std::pair<std::string, Headers>>{
           {"/api/books/bk-light/full", auth}, {"/index.html", {}}}) {
    const auto first = http_request(port, "GET", target, "", headers);
    ASSERT_EQ(first.status, 200) << target;
    const std::string etag = first.header("ETag");
    ASSERT_FALSE(etag.empty()) << target;
    Headers again = headers;
    again.emplace("If-None-Match", etag);
    const auto second = http_request(port, "GET", target, "", again);
    EXPECT_EQ(second.status, 304) << target;
    EXPECT_TRUE(second.body.empty()) << target;
    // Headers is a multimap, so without the erase emplace would add a second If-None-Match beside
    // the matching one.
    again.erase("If-None-Match");
    again.emplace("If-None-Match", "\"stale\"");
    EXPECT_EQ(http_request(port, "GET", target, "", again).status, 200) << target;
  }
}

}  // namespace
}  // namespace quillara::testing
