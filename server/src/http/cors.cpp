#include "http/cors.h"

#include <array>

namespace quillara::http {

namespace {
constexpr std::array<const char*, 4> kAllowedOrigins{
    "quillara://app.localhost",  // packaged client in the desktop host (Linux)
    "http://app.localhost",      // the same origin in the Windows web view
    "http://localhost:4200",     // development server of the web client
    "http://127.0.0.1:4200",
};
}  // namespace

bool is_allowed_origin(const std::string& origin) {
  for (const char* allowed : kAllowedOrigins) {
    if (origin == allowed) {
      return true;
    }
  }
  return false;
}

bool is_own_origin(const std::string& origin, const std::string& host, int port) {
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
  return is_allowed_origin(origin) || is_own_origin(origin, self.host, self.port);
}
}  // namespace

void apply_cors(const httplib::Request& req, httplib::Response& res, const Listener& self) {
  const std::string origin = req.get_header_value("Origin");
  res.set_header("Vary", "Origin");
  if (!admits(origin, self)) {
    return;
  }
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Access-Control-Allow-Credentials", "true");
}

void answer_preflight(const httplib::Request& req, httplib::Response& res, const Listener& self) {
  const std::string origin = req.get_header_value("Origin");
  if (!admits(origin, self)) {
    res.status = 403;
    res.set_header("Vary", "Origin");
    res.set_content(
        R"({"error":"origin_not_allowed","message":"This origin may not call the API."})",
        "application/json");
    return;
  }
  apply_cors(req, res, self);
  res.set_header("Access-Control-Allow-Methods", "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS");
  res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, X-Lumetra-Client");
  res.set_header("Access-Control-Max-Age", "600");
  res.status = 204;
}

}  // namespace quillara::http
