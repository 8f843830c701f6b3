#pragma once
// A real server on an ephemeral port with a fresh data folder and a hand-moved clock.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app.hpp"
#include "core/clock.hpp"
#include "options.hpp"

namespace quillara::testing {

// Header fields of a request or a response; look names up with Response::header.
using Headers = std::multimap<std::string, std::string>;

struct Response {
  int status = 0;
  nlohmann::json json;  // null when the body is not JSON
  std::string body;
  Headers headers;
  std::string header(const std::string& name) const;
};

// Demo start time: the seeded history is relative to it.
TimePoint test_epoch();

class TestServer {
 public:
  // `configure` may change the options before the server starts.
  explicit TestServer(const std::function<void(Options&)>& configure = {});
  ~TestServer();

  int port() const { return port_; }
  const std::filesystem::path& data_dir() const { return dir_; }
  ManualClock& clock() { return clock_; }

  Response request(const std::string& method, const std::string& path, const std::string& body = "",
                   const std::string& token = "", const Headers& headers = {});
  Response get(const std::string& path, const std::string& token = "") {
    return request("GET", path, "", token);
  }
  Response post(const std::string& path, const nlohmann::json& body,
                const std::string& token = "") {
    return request("POST", path, body.dump(), token);
  }
  // Signs in and returns the access token (fails the test on error).
  std::string login(const std::string& email, const std::string& password = "quillara-demo");

 private:
  std::filesystem::path dir_;
  ManualClock clock_;
  std::unique_ptr<App> app_;
  std::thread thread_;
  int port_ = 0;
};

// One HTTP/1.1 exchange on a fresh loopback connection (the connection closes after it). The
// status is 0, with the failure added to the test, when no response came.
Response http_request(int port, const std::string& method, const std::string& target,
                      const std::string& body = "", const Headers& headers = {});

// Percent-encodes everything but unreserved characters.
std::string url_encode(const std::string& text);

// The addresses of the demo workspace by role name used in the tests.
std::string demo(const std::string& who);

// The index of a right (or a wrong) choice of a question, read from the book as `token` sees
// it; 0 for a component that is not a question.
int choice_for(TestServer& server, const std::string& token, const std::string& book_id,
               const std::string& component_id, bool correct);

}  // namespace quillara::testing
