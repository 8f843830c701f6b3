/*
 * Tests the bridge gate that links web pages to native commands. The gate admits pages by origin,
 * requires a per-gate token in each message, filters which links may open, and escapes event
 * scripts. The fixture reads the token out of the page script, as the client would. It then sends
 * commands through a fake task runner and drains the runner, so asynchronous results arrive before
 * the test checks them.
 */
#include "core/bridge.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <tuple>

#include "core/app_config.hpp"
#include "core/link_interception.hpp"
#include "fake_task_runner.hpp"

namespace quillara {
namespace {

class Bridge : public ::testing::Test {
 protected:
  // If the page script lacks the expected `const token = '...'` text, the token stays empty and
  // the token-length assertion fails.
  Bridge() {
    registry.add("ping", [](const Json&) { return CommandResult::ok("pong"); });
    std::smatch match;
    const auto script = gate.page_script();
    if (std::regex_search(script, match, std::regex("const token = '([^']+)'"))) {
      token = match[1].str();
    }
  }

  // The result arrives through the callback only after the runner is drained. value() throws when
  // no result was delivered.
  CommandResult send(std::string_view page, const Json& message) {
    std::optional<CommandResult> result;
    gate.dispatch(page, message.dump(), registry, runner,
                  [&result](const CommandResult& r) { result = r; });
    runner.drain();
    return result.value();
  }

  BridgeGate gate{{"quillara://app.localhost"}};
  CommandRegistry registry;
  testing::FakeTaskRunner runner;
  std::string token;
};

TEST_F(Bridge, AdmitsOnlyPagesOfItsOrigins) {
  // Only the exact origin followed by a path, query or fragment is admitted. Lookalike hosts,
  // other schemes, the origin embedded in another URL, and an empty page are all refused.
  const std::pair<std::string_view, bool> cases[] = {
      {"quillara://app.localhost/index.html", true},
      {"quillara://app.localhost/study?x=1#y", true},
      {"quillara://app.localhost.evil/index.html", false},
      {"quillara://evil.app.localhost/", false},
      {"http://app.localhost/", false},
      {"http://localhost:4200/", false},
      {"https://evil.example/quillara://app.localhost/", false},
      {"about:blank", false},
      {"data:text/html,quillara://app.localhost/", false},
      {"", false},
  };
  for (const auto& [page, admitted] : cases) {
    EXPECT_EQ(gate.admits_page(page), admitted) << page;
  }
  // A second origin is admitted only when the gate lists it.
  EXPECT_TRUE(BridgeGate({"quillara://app.localhost", "http://localhost:4200"})
                  .admits_page("http://localhost:4200/login"));
}

TEST_F(Bridge, RunsCommandsOnlyForTheClientWithItsToken) {
  // At least 22 characters of token are required.
  ASSERT_GE(token.size(), 22U);
  const Json good{{"token", token}, {"command", "ping"}, {"args", nullptr}};
  EXPECT_EQ(send("quillara://app.localhost/index.html", good).value(), "pong");

  // A wrong origin, a guessed token and a missing token all get the same refusal text. An unknown
  // command is reported only after the token passes.
  const auto refused = std::string(kBridgeRefused);
  EXPECT_EQ(send("http://localhost:5000/", good).rejection(), refused);
  EXPECT_EQ(
      send("quillara://app.localhost/index.html", Json{{"token", "guess"}, {"command", "ping"}})
          .rejection(),
      refused);
  EXPECT_EQ(send("quillara://app.localhost/index.html", Json{{"command", "ping"}}).rejection(),
            refused);
  EXPECT_EQ(
      send("quillara://app.localhost/", Json{{"token", token}, {"command", "nope"}}).rejection(),
      "unknown command: nope");
}

TEST_F(Bridge, EachProcessHasItsOwnToken) {
  EXPECT_NE(BridgeGate({"quillara://app.localhost"}).page_script(), gate.page_script());
  EXPECT_EQ(gate.page_patterns(), std::vector<std::string>{"quillara://app.localhost/*"});
}

TEST(AppConfig, OnlyDevelopmentBuildsLoadAndAdmitTheDevServer) {
  // The dev server appears as both the start URL and a second bridge origin only when
  // use_dev_frontend is set.
  auto config = build_app_config();
  config.use_dev_frontend = false;
  EXPECT_EQ(config.start_url(), "quillara://app.localhost/index.html");
  EXPECT_EQ(config.bridge_origins(), std::vector<std::string>{"quillara://app.localhost"});
  config.use_dev_frontend = true;
  EXPECT_EQ(config.start_url(), "http://localhost:4200/");
  EXPECT_EQ(config.bridge_origins(),
            (std::vector<std::string>{"quillara://app.localhost", "http://localhost:4200"}));
}

TEST_F(Bridge, OpensLinksOnlyForTheClientWithItsToken) {
  const std::string_view client = "quillara://app.localhost/study";
  const auto link = [this](const Json& url) { return Json{{"token", token}, {"url", url}}.dump(); };
  // Each case pairs a page with a raw message and the URL expected to be opened, or nullopt for a
  // refusal. Here https, mailto and tel open. The file and javascript schemes, an empty URL and a
  // non-string URL do not.
  const std::tuple<std::string_view, std::string, std::optional<std::string>> cases[] = {
      {client, link("https://example.com/a"), "https://example.com/a"},
      {client, link("mailto:a@example.com"), "mailto:a@example.com"},
      {client, link("tel:+15550100"), "tel:+15550100"},
      // Only addresses the desktop may open.
      {client, link("file:///etc/passwd"), std::nullopt},
      {client, link("javascript:alert(1)"), std::nullopt},
      {client, link(""), std::nullopt},
      {client, link(42), std::nullopt},
      // Only the client's own click handler: the token is required ...
      {client, Json{{"url", "https://example.com/"}}.dump(), std::nullopt},
      {client, Json{{"token", "guess"}, {"url", "https://example.com/"}}.dump(), std::nullopt},
      {client, Json{{"token", token}}.dump(), std::nullopt},
      // ... the bare URL of the earlier message form is refused ...
      {client, "https://example.com/a", std::nullopt},
      {client, "", std::nullopt},
      // ... and pages of other origins are refused even with it.
      {"https://evil.example/", link("https://example.com/a"), std::nullopt},
      {"about:blank", link("https://example.com/a"), std::nullopt},
  };
  for (const auto& [page, message, expected] : cases) {
    EXPECT_EQ(gate.link_to_open(page, message), expected) << page << " " << message;
  }
}

TEST_F(Bridge, TheLinkScriptCarriesTheBridgeToken) {
  // The link script must embed the same token the page script carries, together with the handler
  // name the page calls.
  const auto script = gate.link_script();
  EXPECT_NE(script.find("const token = '" + token + "'"), std::string::npos);
  EXPECT_NE(script.find(kOpenLinkHandlerName), std::string::npos);
}

TEST(BridgeEvents, CarryNameAndDetailAsPlainAsciiLiterals) {
  // A hostile file name must stay inside its string literal.
  const Json detail{{"status", "saved"}, {"path", "/tmp/x\"));alert(1);//\u2028تقرير\n.ics"}};
  const auto script = BridgeGate::event_script("download", detail);
  // Every character must be printable ASCII or a newline, so U+2028 and the non-ASCII name can
  // only appear escaped. The regex then pulls out the event-name literal and the detail JSON, and
  // both must parse back to what was given.
  EXPECT_TRUE(std::all_of(script.begin(), script.end(),
                          [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7f); }));
  std::smatch match;
  ASSERT_TRUE(std::regex_search(
      script, match, std::regex(R"(new CustomEvent\(("[^"]*"), \{ detail: (.*) \}\)\);)")));
  EXPECT_EQ(Json::parse(match[1].str()), "download");
  EXPECT_EQ(Json::parse(match[2].str()), detail);
}

}  // namespace
}  // namespace quillara
