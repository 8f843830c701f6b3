// Everything outside the JSON API: CORS, the browser edition with its policy,
// downloads, the release manifest, and the executable itself.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <regex>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

// One server serves every SiteTest case. It is made before the first case and deleted after the
// last, so each test must undo the files it writes, as the manifest test does.
class SiteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new TestServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static TestServer* server_;
};
TestServer* SiteTest::server_ = nullptr;

TEST_F(SiteTest, PreflightAllowsThePackagedAndDevelopmentOriginsOnly) {
  // Each accepted origin is echoed back exactly, with credentials allowed, not answered with a
  // wildcard.
  for (const char* origin : {"quillara://app.localhost", "http://app.localhost",
                             "http://localhost:4200", "http://127.0.0.1:4200"}) {
    const auto r = server_->request(
        "OPTIONS", "/api/me/answers", "", "",
        {{"Origin", origin},
         {"Access-Control-Request-Method", "POST"},
         {"Access-Control-Request-Headers", "authorization,content-type,x-lumetra-client"}});
    EXPECT_EQ(r.status, 204) << origin;
    EXPECT_EQ(r.header("Access-Control-Allow-Origin"), origin);
    EXPECT_EQ(r.header("Access-Control-Allow-Credentials"), "true");
    // The client header is listed in its mixed-case form although the request asked for it in
    // lower case.
    EXPECT_NE(r.header("Access-Control-Allow-Headers").find("X-Lumetra-Client"), std::string::npos);
    EXPECT_NE(r.header("Access-Control-Allow-Methods").find("PATCH"), std::string::npos);
  }
  // Near misses: another host, the literal "null", an extra suffix on an allowed host, another
  // port, and a trailing slash on the packaged origin. Matching is whole-string, not by prefix.
  for (const char* origin : {"https://evil.example", "null", "http://app.localhost.evil.example",
                             "http://localhost:4201", "quillara://app.localhost/"}) {
    const auto pre =
        server_->request("OPTIONS", "/api/me/answers", "", "",
                         {{"Origin", origin}, {"Access-Control-Request-Method", "POST"}});
    EXPECT_NE(pre.status, 204) << origin;
    EXPECT_EQ(pre.header("Access-Control-Allow-Origin"), "") << origin;
    // The public GET still succeeds, but without allow headers the browser keeps the reply from
    // the calling page.
    const auto get =
        server_->request("GET", "/api/public/marketplace", "", "", {{"Origin", origin}});
    EXPECT_EQ(get.status, 200);
    EXPECT_EQ(get.header("Access-Control-Allow-Origin"), "") << origin;
    EXPECT_EQ(get.header("Access-Control-Allow-Credentials"), "") << origin;
  }
  // The server's own origin, built from the port it really listens on, is allowed as well.
  const std::string own = "http://127.0.0.1:" + std::to_string(server_->port());
  for (const std::string& origin : {std::string("quillara://app.localhost"), own}) {
    const auto allowed =
        server_->request("GET", "/api/public/marketplace", "", "", {{"Origin", origin}});
    EXPECT_EQ(allowed.header("Access-Control-Allow-Origin"), origin);
  }
}

TEST(SiteOrigins, DevelopmentOriginsOnlyInDevelopmentMode) {
  // Each TestServer takes a lambda that edits its options before start; dev = false turns the
  // development origins off.
  TestServer server([](Options& o) { o.dev = false; });
  for (const char* origin : {"http://localhost:4200", "http://127.0.0.1:4200"}) {
    const auto pre =
        server.request("OPTIONS", "/api/me/answers", "", "",
                       {{"Origin", origin}, {"Access-Control-Request-Method", "POST"}});
    // Outside development mode these origins get an explicit 403 on preflight.
    EXPECT_EQ(pre.status, 403) << origin;
    const auto get = server.request("GET", "/api/public/marketplace", "", "", {{"Origin", origin}});
    EXPECT_EQ(get.header("Access-Control-Allow-Origin"), "") << origin;
  }
  const auto packaged = server.request(
      "OPTIONS", "/api/me/answers", "", "",
      {{"Origin", "quillara://app.localhost"}, {"Access-Control-Request-Method", "POST"}});
  // The packaged origin stays allowed whatever the mode.
  EXPECT_EQ(packaged.status, 204);
}

TEST_F(SiteTest, PagesGoOutAsBuiltUnderAPolicyOfOriginAndHashes) {
  // The offline cache compares each page with the hash recorded at build time, so the
  // served bytes must be the built bytes, and the policy cannot rely on fresh nonces.
  std::string first;
  // A client route, the root and the explicit index file must all return byte-identical HTML.
  for (const char* path : {"/", "/study/book/bk-light", "/login", "/index.html"}) {
    const auto r = server_->get(path);
    ASSERT_EQ(r.status, 200) << path;
    EXPECT_EQ(r.header("Content-Type"), "text/html; charset=utf-8");
    // The first body becomes the reference the others are compared against.
    if (first.empty()) {
      first = r.body;
    }
    EXPECT_EQ(r.body, first) << path;
    const std::string csp = r.header("Content-Security-Policy");
    EXPECT_EQ(csp.rfind("default-src 'self'; script-src 'self' 'sha256-", 0), 0u) << csp;
    EXPECT_EQ(csp.find("'nonce-"), std::string::npos) << "a nonce would disable 'unsafe-inline'";
    EXPECT_NE(csp.find("style-src 'self' 'unsafe-inline';"), std::string::npos);
    EXPECT_NE(csp.find("frame-src 'none'"), std::string::npos);
  }
}

TEST_F(SiteTest, FilesAreServedAsTheyAreAndApiPathsNeverFallBack) {
  const auto js = server_->get("/main.js");
  EXPECT_EQ(js.status, 200);
  EXPECT_EQ(js.header("Content-Type"), "text/javascript; charset=utf-8");
  // Only HTML pages carry the policy header; scripts and data files go out without one.
  EXPECT_EQ(js.header("Content-Security-Policy"), "");
  const auto json = server_->get("/i18n/en.json");
  EXPECT_EQ(json.json["app.tagline"], "Every page has a mind.");
  // Unknown API paths and missing downloads get 404 rather than the fallback page.
  EXPECT_EQ(server_->get("/api/unknown").status, 404);
  EXPECT_EQ(server_->get("/downloads/missing.exe").status, 404);
  // A leading-dot name is not served as a file; it falls through to the page like any unknown
  // path.
  EXPECT_EQ(server_->get("/.hidden").body.find("<lmt-root>") != std::string::npos, true)
      << "hidden names are unknown paths, answered with the page";
}

TEST_F(SiteTest, DownloadsAnswerGetAndHeadWithLengthAndType) {
  // 300 KiB, that is 307,200 bytes of 'Q'.
  const std::string payload(300 * 1024, 'Q');
  // Files written under the data folder's downloads directory are served under /downloads/ with
  // their subfolders kept.
  std::filesystem::create_directories(server_->data_dir() / "data" / "downloads" / "win");
  std::ofstream(server_->data_dir() / "data" / "downloads" / "win" / "quillara-0.2.11.exe",
                std::ios::binary)
      << payload;
  const auto get = server_->get("/downloads/win/quillara-0.2.11.exe");
  EXPECT_EQ(get.status, 200);
  EXPECT_EQ(get.body, payload);
  // The type is chosen from the .exe extension.
  EXPECT_EQ(get.header("Content-Type"), "application/vnd.microsoft.portable-executable");
  const auto head = server_->request("HEAD", "/downloads/win/quillara-0.2.11.exe");
  EXPECT_EQ(head.status, 200);
  // HEAD reports the full length of the file but sends no body.
  EXPECT_EQ(head.header("Content-Length"), std::to_string(payload.size()));
  EXPECT_TRUE(head.body.empty());
  // A known download path answers other methods with 405, not 404.
  EXPECT_EQ(server_->request("POST", "/downloads/win/quillara-0.2.11.exe", "{}").status, 405);
}

TEST_F(SiteTest, ReleasesComeFromTheManifest) {
  const auto file = server_->data_dir() / "data" / "releases.json";
  // With no manifest at all the route answers 200 with an empty object, not an error.
  std::filesystem::remove(file);
  const auto none = server_->get("/api/app/releases");
  EXPECT_EQ(none.status, 200);
  EXPECT_EQ(none.json, nlohmann::json::object());

  const nlohmann::json desktop = {{"version", "0.2.11"},
                                  {"url", "http://127.0.0.1/downloads/quillara-0.2.11.exe"},
                                  {"sha256", std::string(64, 'b')},
                                  {"sig", "c2lnbmF0dXJl"}};
  std::ofstream(file) << nlohmann::json{{"desktop", desktop}}.dump();
  EXPECT_EQ(server_->get("/api/app/releases").json["desktop"], desktop);

  // Opening the file again without append truncates it, so the valid manifest is replaced by text
  // that is not JSON.
  std::ofstream(file) << "not json";
  const auto broken = server_->get("/api/app/releases");
  // An unreadable manifest is a server error with a named code, not an empty list.
  EXPECT_EQ(broken.status, 500);
  EXPECT_EQ(broken.json["error"], "releases_invalid");
  // Removed again because the other cases share this server and its data folder.
  std::filesystem::remove(file);
}

// The executable as scripts use it: port 0, first line names the port, then it answers.
TEST(ServerExecutable, StartsOnAFreePortAndPrintsIt) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("quillara-exe-test-" + std::to_string(getpid()));
  fs::remove_all(dir);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // In the child, stdout goes to the write end of the pipe, both original ends are closed, and the
  // server is exec'd. _exit(127) runs only if exec fails, and it skips the test runner's exit
  // handlers in the child.
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl(QUILLARA_SERVER_EXE, QUILLARA_SERVER_EXE, "--port", "0", "--fast-hash", "--data",
          dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent closes its copy of the write end, so fgets sees end of file once the child's output
  // ends.
  close(fds[1]);
  FILE* out = fdopen(fds[0], "r");
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, out), nullptr);
  std::cmatch m;
  // regex_match must cover the whole line including its newline. Group 1 holds the port: a line
  // ending ":41237\n" yields 41237.
  EXPECT_TRUE(std::regex_match(line, m, std::regex("listening on http://127\\.0\\.0\\.1:(\\d+)\n")))
      << line;
  // If the line did not match, m is empty and the health request is skipped rather than stoi
  // throwing.
  if (!m.empty()) {
    const auto health = http_request(std::stoi(m[1]), "GET", "/api/health");
    EXPECT_EQ(health.body, R"({"ok":true})");
  }
  std::string rest;
  // Reads on until a line holding "password:" has been added, or the output ends.
  while (rest.find("password:") == std::string::npos && fgets(line, sizeof line, out)) {
    rest += line;
  }
  EXPECT_NE(rest.find("learner@demo.quillara.test"), std::string::npos);
  // The loop stops right after that line, so the expected name must sit at the very end: 14 is its
  // length with the newline.
  EXPECT_EQ(rest.find("quillara-demo\n"), rest.size() - 14) << "names the default, not a secret";
  // SIGTERM, then waitpid reaps the child; a normal exit with status 0 is required.
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ends cleanly on SIGTERM";
  fclose(out);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quillara::testing
