// Bad input: malformed JSON, wrong types, oversized bodies, path traversal, SQL metacharacters.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fstream>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

class InputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TestServer();
    learner_ = server_->login(demo("learner3"));
    owner_ = server_->login(demo("publisher"));
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static std::size_t answer_count() {
    return server_->get("/api/me/answers", learner_).json.size();
  }

  static TestServer* server_;
  static std::string learner_;
  static std::string owner_;
};

TestServer* InputTest::server_ = nullptr;
std::string InputTest::learner_;
std::string InputTest::owner_;

TEST_F(InputTest, MalformedBodiesAndWrongTypesAre400AndStoreNothing) {
  struct Bad {
    const char* method;
    // Holds a method, a path and the raw body text, so malformed JSON such as a cut-off object can
    // be sent exactly as written instead of going through the json type.
    const char* path;
    std::string body;
  };
  // Each body breaks one rule: truncated JSON, an array where an object is expected, a field of
  // the wrong type, a missing book_id, an email that is an array or not an address, a colour name
  // or javascript: link in branding, a welcome message that is not text, bad base64, or an unknown
  // upload purpose.
  const std::vector<Bad> cases = {
      {"POST", "/api/me/answers", "{\"book_id\": \"bk-light\", "},
      {"POST", "/api/me/answers", "[1, 2, 3]"},
      {"POST", "/api/me/answers",
       R"({"book_id":42,"component_id":"bk-light-c1-p1-k3","correct":true})"},
      {"POST", "/api/me/answers",
       R"({"book_id":"bk-light","component_id":"bk-light-c1-p1-k3","correct":"yes"})"},
      {"POST", "/api/me/answers",
       R"({"book_id":"bk-light","component_id":"bk-light-c1-p1-k3","correct":true,"chosen":{"index":"1"}})"},
      {"POST", "/api/me/answers",
       R"({"book_id":"bk-light","component_id":"bk-light-c1-p1-k3","correct":true,"chosen":3})"},
      {"POST", "/api/me/answers", R"({"component_id":"bk-light-c1-p1-k3","correct":true})"},
      {"POST", "/api/me/answers",
       R"({"book_id":"bk-light","component_id":"bk-light-c1-p1-k3","correct":false,"topic":7})"},
      {"POST", "/api/auth/login", R"({"email":["learner@demo.quillara.test"],"password":"x"})"},
      {"POST", "/api/auth/forgot", R"({"email":"not an address"})"},
      {"PATCH", "/api/tenant/branding", R"({"brand_color":"red"})"},
      {"PATCH", "/api/tenant/branding", R"j({"logo_url":"javascript:alert(1)"})j"},
      {"PATCH", "/api/tenant/branding", R"({"branding":{"welcomeMessage":{"en":5}}})"},
      {"PATCH", "/api/tenant/branding", R"({"branding":"plain"})"},
      {"POST", "/api/media/upload",
       R"({"purpose":"logo","content_type":"image/png","data_base64":"%%%"})"},
      {"POST", "/api/media/upload",
       R"({"purpose":"nonsense","content_type":"image/png","data_base64":"AAAA"})"},
  };
  // Snapshots the learner's answer count and the publisher's branding, so the end of the test can
  // show that no refused request wrote anything.
  const std::size_t before = answer_count();
  const auto branding_before =
      server_->get("/api/tenant/branding?tenant_id=t-inkwell", owner_).json;
  for (const auto& c : cases) {
    // Branding and media paths are sent as the publisher owner and every other path as the
    // learner, so a refusal comes from the body and not from the caller's role; login and forgot
    // receive the learner token as well.
    const std::string token = std::string(c.path).find("branding") != std::string::npos ||
                                      std::string(c.path).find("media") != std::string::npos
                                  ? owner_
                                  : learner_;
    const auto r = server_->request(c.method, c.path, c.body, token);
    // Every case must fail the same way: status 400, error code bad_request and a message that is
    // not empty.
    EXPECT_EQ(r.status, 400) << c.path << ' ' << c.body << " → " << r.body;
    EXPECT_EQ(r.json.value("error", ""), "bad_request") << c.body;
    EXPECT_FALSE(r.json.value("message", "").empty()) << c.body;
  }
  // The same values before and after the loop show that no partly applied request stayed stored.
  EXPECT_EQ(answer_count(), before);
  EXPECT_EQ(server_->get("/api/tenant/branding?tenant_id=t-inkwell", owner_).json, branding_before);
}

// A declared content type that is never accepted gets 415, which sets it apart from the 400 given
// to a malformed body.
TEST_F(InputTest, WrongTypeOfUploadIsRefused) {
  const auto r = server_->post(
      "/api/media/upload",
      {{"purpose", "avatar"}, {"content_type", "text/html"}, {"data_base64", "PGI+PC9iPg=="}},
      learner_);
  EXPECT_EQ(r.status, 415);
}

TEST_F(InputTest, OversizedBodiesAre413) {
  // 2 × 1024 × 1024 = 2,097,152 bytes, used as the string value of an otherwise valid field so
  // that only the size is wrong.
  const std::string big(2 * 1024 * 1024, 'a');
  const auto answer = server_->request(
      "POST", "/api/me/answers", R"({"book_id":"bk-light","topic":")" + big + "\"}", learner_);
  EXPECT_EQ(answer.status, 413);
  EXPECT_EQ(answer.json["error"], "payload_too_large");
  // The login route takes no token, so this shows the size limit also applies to requests without
  // one.
  EXPECT_EQ(server_->request("POST", "/api/auth/login", "{\"email\":\"" + big + "\"}").status, 413);
  // An upload may be larger than other bodies, but not larger than its purpose allows.
  const std::string avatar(8 * 1024 * 1024, 'A');
  // Base64 text of 8 × 1024 × 1024 bytes, larger than an avatar may be, is refused with 413 even
  // though uploads may carry more than other bodies.
  const auto upload = server_->post(
      "/api/media/upload",
      {{"purpose", "avatar"}, {"content_type", "image/png"}, {"data_base64", avatar}}, learner_);
  EXPECT_EQ(upload.status, 413);
  // The server keeps answering.
  EXPECT_EQ(server_->get("/api/health").status, 200);
}

TEST_F(InputTest, AuthenticationComesBeforeTheBody) {
  // Without a token the body is never looked at: no 400, no 413, just 401.
  EXPECT_EQ(server_->request("POST", "/api/me/answers", "{not json").status, 401);
  // 3 MiB sent without a token still gets 401 and not 413, because the caller is checked before
  // the size.
  EXPECT_EQ(server_->request("POST", "/api/me/answers", std::string(3 * 1024 * 1024, 'x')).status,
            401);
  // The unread body is dropped, so the same connection carries the next request correctly.
  namespace net = boost::asio;
  namespace bhttp = boost::beast::http;
  net::io_context io;
  net::ip::tcp::socket socket(io);
  // Uses a raw socket so that two requests travel on one kept-open connection, which the
  // TestServer helpers do not show.
  socket.connect(
      {net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server_->port())});
  // One buffer is shared by every read, so bytes received after one response are kept for the next
  // read.
  boost::beast::flat_buffer buffer;
  auto exchange = [&](bhttp::verb method, const char* target, const std::string& body) {
    // Version 11 means HTTP/1.1, where a connection stays open by default.
    bhttp::request<bhttp::string_body> req(method, target, 11);
    req.set(bhttp::field::host, "127.0.0.1");
    req.set(bhttp::field::content_type, "text/plain");
    req.body() = body;
    // Sets Content-Length from the body, which tells the server how many bytes it must skip when
    // it refuses the body unread.
    req.prepare_payload();
    bhttp::write(socket, req);
    bhttp::response<bhttp::string_body> res;
    bhttp::read(socket, buffer, res);
    return res;
  };
  // 64 × 1024 = 65,536 unread bytes are refused, and then the health check must still parse; if
  // any of those bytes were left on the connection, the next request would be read from them. The
  // second pass shows the connection still works after a full round.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(
        exchange(bhttp::verb::post, "/api/me/answers", std::string(64 * 1024, 'x')).result_int(),
        401u);
    EXPECT_EQ(exchange(bhttp::verb::get, "/api/health", "").body(), R"({"ok":true})");
  }
}

TEST_F(InputTest, UnknownPathsAndMethodsAnswerJson) {
  const auto missing = server_->get("/api/no/such/thing", learner_);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.json["error"], "not_found");
  // A known path with the wrong method gets 405, while an unknown path gets 404; both answer in
  // JSON.
  const auto method = server_->request("DELETE", "/api/me/answers", "", learner_);
  EXPECT_EQ(method.status, 405);
  EXPECT_EQ(method.json["error"], "method_not_allowed");
}

TEST_F(InputTest, PathTraversalFindsNothing) {
  // A file outside the media and download folders that must never be served.
  std::ofstream(server_->data_dir() / "secret.txt") << "top secret";
  // Writes a secret at two levels, so that a path climbing either one or two folders would reach
  // one of them.
  std::ofstream(server_->data_dir() / "data" / "secret.txt") << "top secret";
  const std::vector<std::string> media = {
      "/api/media/file/../secret.txt",
      "/api/media/file/..%2Fsecret.txt",
      "/api/media/file/%2e%2e/%2e%2e/secret.txt",
      "/api/media/file/books/..%2F..%2Fquillara.db",
      "/api/media/file/public/..%2F..%2Fsecret.txt",
      "/api/media/file/%2Fetc%2Fpasswd",
      "/api/media/file/books/bk-light/..%5C..%5Cquillara.db",
  };
  for (const auto& path : media) {
    const auto r = server_->get(path, learner_);
    // Either refusal code is accepted. Neither the secret text nor the word SQLite, with which an
    // SQLite database file begins, may appear in the body.
    EXPECT_TRUE(r.status == 404 || r.status == 400) << path << " → " << r.status;
    EXPECT_EQ(r.body.find("top secret"), std::string::npos) << path;
    EXPECT_EQ(r.body.find("SQLite"), std::string::npos) << path;
  }
  // Download paths are served without a token, and here only 404 is accepted.
  for (const std::string path :
       {"/downloads/../secret.txt", "/downloads/..%2Fsecret.txt", "/downloads/%2e%2e/quillara.db",
        "/downloads/..%2F..%2Fsecret.txt"}) {
    const auto r = server_->get(path);
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(r.body.find("top secret"), std::string::npos) << path;
  }
}

TEST_F(InputTest, SqlMetacharactersAreOnlyText) {
  const std::vector<std::string> nasty = {
      "' OR '1'='1", "bk-light'; DROP TABLE books; --", "\" OR 1=1 --",
      "%' UNION SELECT password_hash FROM users --", "x\\'); DELETE FROM answers; --"};
  for (const auto& text : nasty) {
    // The same text as both email and password, and then as the password of a real account, must
    // only fail the sign-in.
    EXPECT_EQ(server_->post("/api/auth/login", {{"email", text}, {"password", text}}).status, 401);
    EXPECT_EQ(
        server_->post("/api/auth/login", {{"email", demo("learner3")}, {"password", text}}).status,
        401);
    std::string address = text + "@x.io";
    std::erase(address, ' ');
    EXPECT_EQ(server_->post("/api/auth/forgot", {{"email", address}}).status, 200);
    EXPECT_EQ(
        server_->post("/api/auth/reset", {{"token", text}, {"new_password", "long-enough"}}).status,
        401);
    EXPECT_TRUE(server_->get("/api/me/answers?book_id=" + url_encode(text), learner_).json.empty());
    // The text used as book and component ids finds no book and gets 404, not an error.
    EXPECT_EQ(server_
                  ->post("/api/me/answers",
                         {{"book_id", text}, {"component_id", text}, {"correct", true}}, learner_)
                  .status,
              404);
    EXPECT_EQ(server_->get("/api/tenants/by-slug/" + url_encode(text) + "/branding").status, 404);
  }
  // Stored as typed and read back unchanged.
  const json welcome = {{"en", nasty[1]}, {"tr", nasty[3]}};
  // Two of the texts are saved as welcome messages and read back from the public branding, which
  // must return them exactly as they were sent.
  const auto saved =
      server_->request("PATCH", "/api/tenant/branding",
                       json{{"branding", {{"welcomeMessage", welcome}}}}.dump(), owner_);
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(
      server_->get("/api/tenants/by-slug/inkwell/branding").json["branding"]["welcomeMessage"],
      welcome);
  const auto answer = server_->post("/api/me/answers",
                                    {{"book_id", "bk-light"},
                                     {"component_id", "bk-light-c1-p2-k3"},
                                     {"correct", true},
                                     {"topic", nasty[0]}},
                                    learner_);
  ASSERT_EQ(answer.status, 201);
  EXPECT_EQ(answer.json["topic"], nasty[0]);
  // The marketplace count of 3 and the learner's enrollment count of 2 are checked after every
  // text has been sent.
  EXPECT_EQ(server_->get("/api/public/marketplace").json.size(), 3u);
  EXPECT_EQ(server_->get("/api/me/enrollments", learner_).json.size(), 2u);
}

}  // namespace
}  // namespace quillara::testing
