#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace quillara::testing {

namespace fs = std::filesystem;

std::string Response::header(const std::string& name) const {
  for (const auto& [k, v] : headers) {
    if (strcasecmp(k.c_str(), name.c_str()) == 0) {
      return v;
    }
  }
  return "";
}

TimePoint test_epoch() { return *parse_iso("2026-03-02T08:00:00.000Z"); }

namespace {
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

TestServer::~TestServer() {
  app_->stop();
  if (thread_.joinable()) {
    thread_.join();
  }
  app_.reset();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

Response TestServer::request(const std::string& method, const std::string& path,
                             const std::string& body, const std::string& token,
                             const httplib::Headers& headers) {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(30);
  httplib::Headers h = headers;
  if (!token.empty()) {
    h.emplace("Authorization", "Bearer " + token);
  }
  httplib::Result r = [&] {
    if (method == "GET") {
      return client.Get(path, h);
    }
    if (method == "HEAD") {
      return client.Head(path, h);
    }
    if (method == "OPTIONS") {
      return client.Options(path, h);
    }
    if (method == "DELETE") {
      return client.Delete(path, h, body, "application/json");
    }
    if (method == "PATCH") {
      return client.Patch(path, h, body, "application/json");
    }
    if (method == "PUT") {
      return client.Put(path, h, body, "application/json");
    }
    return client.Post(path, h, body, "application/json");
  }();
  Response out;
  if (!r) {
    ADD_FAILURE() << method << ' ' << path << ": no response (" << httplib::to_string(r.error())
                  << ")";
    return out;
  }
  out.status = r->status;
  out.body = r->body;
  out.headers = r->headers;
  out.json = nlohmann::json::parse(r->body, nullptr, false);
  if (out.json.is_discarded()) {
    out.json = nullptr;
  }
  return out;
}

std::string TestServer::login(const std::string& email, const std::string& password) {
  const auto r = post("/api/auth/login", {{"email", email}, {"password", password}});
  EXPECT_EQ(r.status, 200) << email << ": " << r.body;
  return r.json.is_object() ? r.json.value("access_token", "") : "";
}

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
  return correct ? right : (right + 1) % count;
}

}  // namespace quillara::testing
