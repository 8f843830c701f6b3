#pragma once
// Cross-origin rules: only the desktop client's packaged origins, the development origins and
// the server's own origin (the browser edition it serves) may call the API, with credentials.
#include <httplib.h>

#include <string>

namespace quillara::http {

bool is_allowed_origin(const std::string& origin);
// Where this server listens: its browser edition's origin is http://<host>:<port>.
struct Listener {
  std::string host;
  int port = -1;
};

// Whether the origin is the browser edition served by this server itself.
bool is_own_origin(const std::string& origin, const std::string& host, int port);
// Adds the CORS headers for an allowed Origin; adds nothing for any other.
void apply_cors(const httplib::Request& req, httplib::Response& res, const Listener& self);
// Answers an OPTIONS preflight (204 with the allowed methods and headers, or 403).
void answer_preflight(const httplib::Request& req, httplib::Response& res, const Listener& self);

}  // namespace quillara::http
