// Command-line and environment settings: one table of argument lists and what they lead to.
#include "options.hpp"

#include <gtest/gtest.h>

#include <map>

namespace quillara {
namespace {

using Env = std::map<std::string, std::string>;

// Feeds parse_options a lookup backed by the map instead of the process environment, returning
// nullptr for absent names; the returned pointers point into env, which outlives the call.
ParsedOptions parse(const std::vector<std::string>& args, const Env& env = {}) {
  return parse_options(args, [&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

// Each case parses its arguments and environment, then runs its own check on the resulting
// Options.
TEST(OptionsParsing, AcceptedSettings) {
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::function<void(const Options&)> check;
  };
  const std::vector<Case> cases = {
      {{"--data", "d"},
       {},
       [](const Options& o) {
         // With only --data given, every other field must take its default: port 8787, loopback
         // host, 15-minute access tokens, the built-in demo password recorded as kDefault, no dev
         // mode and demo seeding on.
         EXPECT_EQ(o.data_dir, "d");
         EXPECT_EQ(o.port, 8787);
         EXPECT_EQ(o.host, "127.0.0.1");
         EXPECT_EQ(o.access_ttl, std::chrono::minutes(15));
         EXPECT_EQ(o.demo_password, "quillara-demo");
         EXPECT_EQ(o.demo_password_source, Options::PasswordSource::kDefault);
         EXPECT_FALSE(o.dev);
         EXPECT_TRUE(o.seed_demo);
       }},
      {{"--data", "d", "--port", "0", "--refresh-ttl", "2", "--dev", "--no-demo"},
       {},
       [](const Options& o) {
         // Port 0 is accepted; --refresh-ttl 2 becomes 48 hours, so that option counts days;
         // --no-demo turns demo seeding off.
         EXPECT_EQ(o.port, 0);
         EXPECT_EQ(o.refresh_ttl, std::chrono::hours(48));
         EXPECT_TRUE(o.dev);
         EXPECT_FALSE(o.seed_demo);
       }},
      {{"--data", "d", "--public-url", "https://q.example//"},
       {},
       [](const Options& o) { EXPECT_EQ(o.public_url, "https://q.example"); }},
      {{"--data", "d"},
       {{"QUILLARA_DEMO_PASSWORD", "from-environment"}},
       [](const Options& o) {
         // Without --demo-password the environment value is used, and its source is recorded as
         // kEnvironment.
         EXPECT_EQ(o.demo_password, "from-environment");
         EXPECT_EQ(o.demo_password_source, Options::PasswordSource::kEnvironment);
       }},
      // An argument wins over the environment, even over an unusable environment value.
      {{"--data", "d", "--demo-password", "from-option"},
       {{"QUILLARA_DEMO_PASSWORD", "short"}},
       [](const Options& o) {
         EXPECT_EQ(o.demo_password, "from-option");
         EXPECT_EQ(o.demo_password_source, Options::PasswordSource::kOption);
       }},
      // The AI service's key comes from the environment only.
      {{"--data", "d", "--ai-endpoint", "http://127.0.0.1:9/v1/chat/completions", "--ai-model",
        "tiny"},
       {{"QUILLARA_AI_KEY", "secret-key"}},
       [](const Options& o) {
         // The key comes from QUILLARA_AI_KEY only; a --ai-key argument is refused as unknown in
         // the next test.
         EXPECT_EQ(o.ai_key, "secret-key");
         EXPECT_EQ(o.ai_model, "tiny");
       }},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.args, c.env);
    // Asserting first keeps std::get from throwing bad_variant_access when parsing returned an
    // error or ShowHelp.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << ::testing::PrintToString(c.args);
    c.check(std::get<Options>(parsed));
  }
}

// Each refusal needs only the start of its message; e.g. 70000 is above 65535, "12x" is not a
// number at all, and file: or ftp: URLs are refused where http(s) is needed.
TEST(OptionsParsing, RefusedSettingsSayWhy) {
  const std::vector<std::tuple<std::vector<std::string>, Env, std::string>> cases = {
      {{}, {}, "--data DIR is required"},
      {{"--data"}, {}, "--data: needs a folder"},
      {{"--data", "d", "--port", "70000"}, {}, "--port: needs a port number from 0 to 65535"},
      {{"--data", "d", "--port", "12x"}, {}, "--port: needs a port number"},
      {{"--data", "d", "--access-ttl", "0"}, {}, "--access-ttl: needs minutes"},
      {{"--data", "d", "--demo-password", "short"}, {}, "--demo-password: needs a password"},
      {{"--data", "d"}, {{"QUILLARA_DEMO_PASSWORD", "short"}}, "QUILLARA_DEMO_PASSWORD: needs"},
      {{"--data", "d", "--public-url", "ftp://x"}, {}, "--public-url: needs an http(s) URL"},
      {{"--data", "d", "--bogus"}, {}, "unknown option --bogus"},
      {{"--data", "d", "--ai-key", "k"}, {}, "unknown option --ai-key"},
      {{"--data", "d", "--ai-endpoint", "file:///etc/passwd"}, {}, "--ai-endpoint: needs"},
  };
  for (const auto& [args, env, message] : cases) {
    const auto parsed = parse(args, env);
    const auto* error = std::get_if<OptionsError>(&parsed);
    ASSERT_NE(error, nullptr) << ::testing::PrintToString(args);
    // The prefix check lets a message add detail after the fixed part.
    EXPECT_TRUE(error->message.starts_with(message)) << error->message;
  }
}

TEST(OptionsParsing, HelpListsEverySetting) {
  // Help wins even when it follows other arguments.
  EXPECT_TRUE(std::holds_alternative<ShowHelp>(parse({"--help"})));
  EXPECT_TRUE(std::holds_alternative<ShowHelp>(parse({"--data", "d", "-h"})));
  const std::string help = help_text();
  // Each fragment starts with a newline and two spaces, so it must begin a line of the help text;
  // the --port fragment also pins the column where its description starts.
  for (const char* line :
       {"\n  --port N              TCP port; 0 picks a free one.", "\n  --data DIR            ",
        "\n  --web DIR", "\n  --dev", "\n  --demo-password PW", "\n  --access-ttl MIN",
        "\n  --ai-endpoint URL", "\n  --ai-model NAME", "\n  QUILLARA_AI_KEY", "\n  --fast-hash",
        "\n  --public-url URL", "also QUILLARA_DEMO_PASSWORD", "(default 8787)"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    // No line of the help text may be longer than 98 characters.
    EXPECT_LE(line.size(), 98u) << line;
  }
}

}  // namespace
}  // namespace quillara
