#include "http/cors.hpp"

#include <array>

namespace quillara::http {

namespace {
constexpr std::array<const char*, 2> kPackagedOrigins{
    "quillara://app.localhost",  // packaged client in the desktop host (Linux)
    "http://app.localhost",      // the same origin in the Windows web view
};
// The web client's development server; a deployed server must not trust whatever happens to
// listen on that port of a visitor's machine.
constexpr std::array<const char*, 2> kDevelopmentOrigins{
    "http://localhost:4200",
    "http://127.0.0.1:4200",
};
}  // namespace

// The comparison is an exact string match, so case, a trailing slash or an extra path all make an
// origin unequal. A missing Origin header arrives as an empty string and matches nothing.
bool is_allowed_origin(const std::string& origin, bool dev) {
  for (const char* allowed : kPackagedOrigins) {
    if (origin == allowed) {
      return true;
    }
  }
  if (dev) {
    for (const char* allowed : kDevelopmentOrigins) {
      if (origin == allowed) {
        return true;
      }
    }
  }
  return false;
}

bool is_own_origin(const std::string& origin, const std::string& host, int port) {
  // The Listener default port of -1, or an unknown host, means there is no own origin to compare
  // against.
  if (port <= 0 || host.empty()) {
    return false;
  }
  const std::string suffix = ":" + std::to_string(port);
  if (origin == "http://" + host + suffix) {
    return true;
  }
  return host == "127.0.0.1" && origin == "http://localhost" + suffix;
}

namespace {
bool admits(const std::string& origin, const Listener& self) {
  return is_allowed_origin(origin, self.dev) || is_own_origin(origin, self.host, self.port);
}
}  // namespace

void apply_cors(const Request& req, Response& res, const Listener& self) {
  const std::string origin = req.header("Origin");
  // Vary is set even when the origin is refused, so a cache never reuses one origin's answer for
  // another.
  res.set_header("Vary", "Origin");
  if (!admits(origin, self)) {
    return;
  }
  // The exact origin is echoed rather than "*", because browsers reject a wildcard origin on
  // credentialed requests.
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Access-Control-Allow-Credentials", "true");
}

Response answer_preflight(const Request& req, const Listener& self) {
  Response res;
  const std::string origin = req.header("Origin");
  if (!admits(origin, self)) {
    res.status = 403;
    res.set_header("Vary", "Origin");
    res.set_content(
        R"({"error":"origin_not_allowed","message":"This origin may not call the API."})",
        "application/json");
    return res;
  }
  apply_cors(req, res, self);
  res.set_header("Access-Control-Allow-Methods", "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS");
  res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, X-Lumetra-Client");
  // Browsers may reuse this preflight answer for 600 seconds before asking again.
  res.set_header("Access-Control-Max-Age", "600");
  res.status = 204;
  return res;
}

}  // namespace quillara::http
