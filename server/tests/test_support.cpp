/*
 * Starts a real server for each test in a fresh temporary directory and talks to it over loopback
 * HTTP. TestServer writes a small browser edition, builds an App on a test clock set to
 * test_epoch, binds a free port and runs the App on its own thread; the destructor stops it, joins
 * that thread and deletes the directory. request adds the bearer token and goes through
 * http_request, which opens one new connection per call and parses the reply as JSON when it can.
 * login, demo and choice_for build on request to get tokens and to pick answer indices from a
 * book's full content.
 */
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <strings.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <limits>
#include <random>

namespace quillara::testing {

namespace fs = std::filesystem;

// Names are compared without regard to case and the first match wins; a missing header and an
// empty one both give "".
std::string Response::header(const std::string& name) const {
  for (const auto& [k, v] : headers) {
    if (strcasecmp(k.c_str(), name.c_str()) == 0) {
      return v;
    }
  }
  return "";
}

// The result of parse_iso is dereferenced without a check, so this fixed string must stay
// parseable.
TimePoint test_epoch() { return *parse_iso("2026-03-02T08:00:00.000Z"); }

namespace {
// Two random_device draws are joined into the name so that test servers running at the same time
// get separate data and web directories.
fs::path fresh_dir() {
  std::random_device rd;
  auto dir = fs::temp_directory_path() /
             ("quillara-server-test-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(dir);
  return dir;
}

// A small browser edition: one page with placeholders and an inline script, one script file.
void write_web(const fs::path& web) {
  fs::create_directories(web / "i18n");
  std::ofstream(web / "index.html")
      << "<!doctype html><html><head><script nonce=\"__QUILLARA_SCRIPT_NONCE__\" "
         "src=\"qr.js\"></script><style nonce=\"__QUILLARA_STYLE_NONCE__\">p{}</style>"
         "<script>window.boot=1;</script></head><body><lmt-root></lmt-root>"
         "<script src=\"main.js\" type=\"module\"></script></body></html>";
  std::ofstream(web / "main.js") << "console.log('main');";
  std::ofstream(web / "i18n" / "en.json") << "{\"app.tagline\":\"Every page has a mind.\"}";
}
}  // namespace

// Port 0 lets the system choose a free port, and bind returns the one actually used. configure
// runs after the defaults and after write_web, so it can override any option, but the files stay
// in the default web directory. The thread starts only after bind, so requests made from the
// constructor's callers can already connect.
TestServer::TestServer(const std::function<void(Options&)>& configure)
    : dir_(fresh_dir()), clock_(test_epoch()) {
  Options o;
  o.port = 0;
  o.data_dir = dir_ / "data";
  o.web_dir = dir_ / "web";
  o.dev = true;
  o.fast_hash = true;
  o.threads = 4;
  write_web(o.web_dir);
  if (configure) {
    configure(o);
  }
  app_ = std::make_unique<App>(o, clock_);
  port_ = app_->bind();
  thread_ = std::thread([this] { app_->run(); });
}

// stop must come before join, or run would not return; the App is destroyed before its directory
// is removed, and the error_code form keeps remove_all from throwing in a destructor.
TestServer::~TestServer() {
  app_->stop();
  if (thread_.joinable()) {
    thread_.join();
  }
  app_.reset();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

// Each call uses its own io_context and socket with Connection: close. On failure it records a
// test failure and returns a default Response, so callers keep running and fail on their own
// checks.
Response http_request(int port, const std::string& method, const std::string& target,
                      const std::string& body, const Headers& headers) {
  namespace net = boost::asio;
  namespace beast = boost::beast;
  namespace bhttp = boost::beast::http;
  Response out;
  net::io_context io;
  net::ip::tcp::socket socket(io);
  beast::error_code ec;
  socket.connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, ec);
  if (ec) {
    ADD_FAILURE() << method << ' ' << target << ": cannot connect (" << ec.message() << ")";
    return out;
  }
  // Like a browser, characters that may not appear in a request line are escaped; escapes
  // already present are sent as they are.
  std::string escaped;
  // Control bytes, space, DEL and above, quotes and angle brackets become uppercase %XX; '%'
  // passes through unchanged. For example a space becomes %20, and the UTF-8 bytes C3 A9 become
  // %C3%A9.
  for (const unsigned char c : target) {
    if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '<' || c == '>') {
      static const char* hex = "0123456789ABCDEF";
      escaped += '%';
      escaped += hex[c >> 4];
      escaped += hex[c & 15];
    } else {
      escaped += static_cast<char>(c);
    }
  }
  bhttp::request<bhttp::string_body> req;
  req.method_string(method);
  req.target(escaped);
  req.version(11);
  req.set(bhttp::field::host, "127.0.0.1:" + std::to_string(port));
  req.set(bhttp::field::connection, "close");
  for (const auto& [k, v] : headers) {
    req.insert(k, v);
  }
  // GET, HEAD and OPTIONS carry no body or Content-Type. Other methods default to application/json
  // unless the caller supplied a Content-Type, and prepare_payload sets Content-Length from the
  // body.
  const bool sends_body = method != "GET" && method != "HEAD" && method != "OPTIONS";
  if (sends_body) {
    if (req.find(bhttp::field::content_type) == req.end()) {
      req.set(bhttp::field::content_type, "application/json");
    }
    req.body() = body;
    req.prepare_payload();
  }
  // A server may answer before taking the whole body (413) and close; the reply still counts.
  bhttp::write(socket, req, ec);
  beast::flat_buffer buffer;
  bhttp::response_parser<bhttp::string_body> parser;
  // The body limit is lifted so large replies still parse; for HEAD the parser skips the body that
  // Content-Length would otherwise make it wait for.
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  parser.skip(method == "HEAD");
  bhttp::read(socket, buffer, parser, ec);
  // A read error counts as a failure only if no complete header arrived, for example when the
  // server closed the connection before replying at all.
  if (ec && !parser.is_header_done()) {
    ADD_FAILURE() << method << ' ' << target << ": no response (" << ec.message() << ")";
    return out;
  }
  const auto& res = parser.get();
  out.status = static_cast<int>(res.result_int());
  out.body = res.body();
  for (const auto& field : res) {
    out.headers.emplace(std::string(field.name_string()), std::string(field.value()));
  }
  // A body that is not JSON leaves json as null rather than discarded, so tests can test it with
  // is_null.
  out.json = nlohmann::json::parse(out.body, nullptr, false);
  if (out.json.is_discarded()) {
    out.json = nullptr;
  }
  return out;
}

Response TestServer::request(const std::string& method, const std::string& path,
                             const std::string& body, const std::string& token,
                             const Headers& headers) {
  Headers h = headers;
  // An empty token sends no Authorization header, which is how tests make anonymous requests.
  if (!token.empty()) {
    h.emplace("Authorization", "Bearer " + token);
  }
  return http_request(port_, method, path, body, h);
}

std::string TestServer::login(const std::string& email, const std::string& password) {
  const auto r = post("/api/auth/login", {{"email", email}, {"password", password}});
  EXPECT_EQ(r.status, 200) << email << ": " << r.body;
  // The login failure is already recorded by the EXPECT above; a non-object reply yields an empty
  // token.
  return r.json.is_object() ? r.json.value("access_token", "") : "";
}

// Keeps only the unreserved characters (letters, digits, - _ . ~) and turns every other byte into
// %XX; for example "a b&c" becomes "a%20b%26c".
std::string url_encode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string demo(const std::string& who) { return who + "@demo.quillara.test"; }

namespace {
// Searches depth first through both objects and arrays and returns the first object whose id
// matches and that has a payload, so an id without a payload is passed over.
const nlohmann::json* find_component(const nlohmann::json& node, const std::string& id) {
  if (node.is_object() && node.value("id", "") == id && node.contains("payload")) {
    return &node;
  }
  if (node.is_structured()) {
    for (const auto& child : node) {
      if (const auto* found = find_component(child, id)) {
        return found;
      }
    }
  }
  return nullptr;
}
}  // namespace

// Handles two payload shapes: an options array with correct flags, where the last flagged option
// wins, or a choices array with a correct index given as a number or a numeric string. It returns
// 0 when the component or an object payload is missing, no right answer is found, or there are
// fewer than two choices.
int choice_for(TestServer& server, const std::string& token, const std::string& book_id,
               const std::string& component_id, bool correct) {
  const auto book = server.get("/api/books/" + book_id + "/full", token);
  const auto* component = find_component(book.json, component_id);
  if (!component || !component->at("payload").is_object()) {
    return 0;
  }
  const auto& payload = component->at("payload");
  int right = -1;
  int count = 0;
  if (payload.contains("options")) {
    count = static_cast<int>(payload["options"].size());
    for (int i = 0; i < count; ++i) {
      if (payload["options"][i].value("correct", false)) {
        right = i;
      }
    }
  } else if (payload.contains("choices")) {
    count = static_cast<int>(payload["choices"].size());
    const auto& mark = payload["correct"];
    right = mark.is_string() ? std::stoi(mark.get<std::string>()) : mark.get<int>();
  }
  if (right < 0 || count < 2) {
    return 0;
  }
  // A wrong answer is the next index, wrapping around; for example, with the right answer at 2 of
  // 3, this returns 0.
  return correct ? right : (right + 1) % count;
}

}  // namespace quillara::testing
