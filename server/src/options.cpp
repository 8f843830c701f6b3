#include "options.h"

#include <charconv>

namespace quillara {

namespace {
std::optional<long> to_number(const std::string& s) {
  long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) {
    return std::nullopt;
  }
  return v;
}

struct TransportLimit {
  long min;
  long max;
  void (*apply)(Options&, long);
};

// The transport's numeric limits, by option name.
std::optional<TransportLimit> transport_limit(const std::string& name) {
  using ms = std::chrono::milliseconds;
  if (name == "--max-header-bytes") {
    return TransportLimit{1024, 1024L * 1024,
                          [](Options& o, long v) { o.max_header_bytes = static_cast<int>(v); }};
  }
  if (name == "--max-headers") {
    return TransportLimit{8, 10'000,
                          [](Options& o, long v) { o.max_headers = static_cast<int>(v); }};
  }
  if (name == "--header-timeout-ms") {
    return TransportLimit{50, 600'000, [](Options& o, long v) { o.header_timeout = ms(v); }};
  }
  if (name == "--body-timeout-ms") {
    return TransportLimit{50, 3'600'000, [](Options& o, long v) { o.body_timeout = ms(v); }};
  }
  if (name == "--idle-timeout-ms") {
    return TransportLimit{50, 600'000, [](Options& o, long v) { o.idle_timeout = ms(v); }};
  }
  if (name == "--shutdown-grace-ms") {
    return TransportLimit{0, 600'000, [](Options& o, long v) { o.shutdown_grace = ms(v); }};
  }
  if (name == "--max-connections") {
    return TransportLimit{1, 1'000'000,
                          [](Options& o, long v) { o.max_connections = static_cast<int>(v); }};
  }
  if (name == "--max-connections-per-address") {
    return TransportLimit{1, 1'000'000, [](Options& o, long v) {
                            o.max_connections_per_address = static_cast<int>(v);
                          }};
  }
  if (name == "--max-streams") {
    return TransportLimit{1, 10'000,
                          [](Options& o, long v) { o.max_streams = static_cast<int>(v); }};
  }
  return std::nullopt;
}
}  // namespace

std::string help_text() {
  return R"(Usage: quillara-server --data DIR [options]

The reference platform server: the JSON API under /api, installers and update files under
/downloads/, and the browser edition of the client for every other path. On its first start in
DIR it creates the database and a demo workspace.

Options:
  --data DIR            data folder (database, media, downloads/, releases.json); required
  --port N              TCP port (default 8787; 0 picks a free one). The first line printed is
                        "listening on http://<host>:<port>"
  --host ADDR           address to listen on (default 127.0.0.1)
  --web DIR             browser edition to serve (default: the build of the web client)
  --public-url URL      origin used in mailed links (default http://<host>:<port>)
  --dev                 development mode: enables /api/dev/outbox (mail written by the server)
  --demo-password PW    password of the demo accounts, used when the demo workspace is created
                        (default quillara-demo; also QUILLARA_DEMO_PASSWORD)
  --no-demo             do not create the demo workspace on first start
  --demo-assets DIR     generated demo images and audio (default: the build's demo-assets)
  --access-ttl MIN      access-token lifetime in minutes (default 15)
  --refresh-ttl DAYS    refresh-token lifetime in days (default 30)
  --login-attempts N    failed sign-ins per address and client in 15 minutes before 429
                        (default 5)
  --threads N           worker threads (default 32)
  --max-header-bytes N  request line and headers, in bytes (default 16384; 431 beyond)
  --max-headers N       header fields per request (default 100; 431 beyond)
  --header-timeout-ms N whole-request deadline for the request line and headers (default 10000)
  --body-timeout-ms N   whole-request deadline for the body (default 60000)
  --idle-timeout-ms N   how long a kept-alive connection may wait for its next request
                        (default 5000)
  --shutdown-grace-ms N on SIGTERM/SIGINT, how long requests in flight may take to finish
                        (default 10000)
  --max-connections N   open connections in total (default 4096; more are answered 503)
  --max-connections-per-address N
                        open connections from one client address (default 256)
  --max-streams N       streamed replies (tutor answers) produced at once (default 64)
  --ai-endpoint URL     chat-completions address of an AI service for the tutor (for example
                        http://127.0.0.1:8080/v1/chat/completions); without it the tutor
                        answers offline from the material it is sent. Its API key, when it
                        needs one, is read from QUILLARA_AI_KEY
  --ai-model NAME       model named in the AI service requests
  --fast-hash           cheap password hashing; for automated tests only, never for real data
  --help                show this text
)";
}

ParsedOptions parse_options(const std::vector<std::string>& args,
                            const std::function<const char*(const char*)>& getenv) {
  Options o;
  if (const char* env = getenv("QUILLARA_DEMO_PASSWORD"); env && *env) {
    o.demo_password = env;
    o.demo_password_source = Options::PasswordSource::kEnvironment;
  }
  if (const char* key = getenv("QUILLARA_AI_KEY"); key && *key) {
    o.ai_key = key;
  }
  bool have_data = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        return std::nullopt;
      }
      return args[++i];
    };
    auto number = [&](long min, long max) -> std::optional<long> {
      auto v = value();
      if (!v) {
        return std::nullopt;
      }
      auto n = to_number(*v);
      if (!n || *n < min || *n > max) {
        return std::nullopt;
      }
      return n;
    };
    auto bad = [&](const std::string& what) {
      std::string message = a;
      message += ": ";
      message += what;
      return OptionsError{message};
    };

    if (a == "--help" || a == "-h") {
      return ShowHelp{};
    }
    if (a == "--dev") {
      o.dev = true;
    } else if (a == "--fast-hash") {
      o.fast_hash = true;
    } else if (a == "--no-demo") {
      o.seed_demo = false;
    } else if (a == "--data") {
      auto v = value();
      if (!v || v->empty()) {
        return bad("needs a folder");
      }
      o.data_dir = *v;
      have_data = true;
    } else if (a == "--web") {
      auto v = value();
      if (!v) {
        return bad("needs a folder");
      }
      o.web_dir = *v;
    } else if (a == "--demo-assets") {
      auto v = value();
      if (!v) {
        return bad("needs a folder");
      }
      o.demo_assets_dir = *v;
    } else if (a == "--host") {
      auto v = value();
      if (!v || v->empty()) {
        return bad("needs an address");
      }
      o.host = *v;
    } else if (a == "--public-url") {
      auto v = value();
      if (!v || (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0)) {
        return bad("needs an http(s) URL");
      }
      o.public_url = *v;
      while (!o.public_url.empty() && o.public_url.back() == '/') {
        o.public_url.pop_back();
      }
    } else if (a == "--demo-password") {
      auto v = value();
      if (!v || v->size() < 8) {
        return bad("needs a password of at least 8 characters");
      }
      o.demo_password = *v;
      o.demo_password_source = Options::PasswordSource::kOption;
    } else if (a == "--ai-endpoint") {
      auto v = value();
      if (!v || (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0)) {
        return bad("needs an http(s) URL");
      }
      o.ai_endpoint = *v;
    } else if (a == "--ai-model") {
      auto v = value();
      if (!v || v->empty()) {
        return bad("needs a model name");
      }
      o.ai_model = *v;
    } else if (a == "--port") {
      auto n = number(0, 65535);
      if (!n) {
        return bad("needs a port number from 0 to 65535");
      }
      o.port = static_cast<int>(*n);
    } else if (a == "--access-ttl") {
      auto n = number(1, 24L * 60);
      if (!n) {
        return bad("needs minutes from 1 to 1440");
      }
      o.access_ttl = std::chrono::minutes(*n);
    } else if (a == "--refresh-ttl") {
      auto n = number(1, 365);
      if (!n) {
        return bad("needs days from 1 to 365");
      }
      o.refresh_ttl = std::chrono::hours(24 * *n);
    } else if (a == "--login-attempts") {
      auto n = number(1, 1000);
      if (!n) {
        return bad("needs a number from 1 to 1000");
      }
      o.login_attempts = static_cast<int>(*n);
    } else if (a == "--threads") {
      auto n = number(1, 256);
      if (!n) {
        return bad("needs a number from 1 to 256");
      }
      o.threads = static_cast<int>(*n);
    } else if (auto limit = transport_limit(a)) {
      auto n = number(limit->min, limit->max);
      if (!n) {
        return bad("needs a number from " + std::to_string(limit->min) + " to " +
                   std::to_string(limit->max));
      }
      limit->apply(o, *n);
    } else {
      return OptionsError{"unknown option " + a + " (see --help)"};
    }
  }
  if (!have_data) {
    return OptionsError{"--data DIR is required (see --help)"};
  }
  if (o.demo_password.size() < 8) {
    return OptionsError{"QUILLARA_DEMO_PASSWORD must have at least 8 characters"};
  }
  return o;
}

}  // namespace quillara
