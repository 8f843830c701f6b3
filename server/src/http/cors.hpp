#pragma once
// Cross-origin rules: only the desktop client's packaged origins, the server's own origin (the
// browser edition it serves) and, in development mode, the web client's development server
// may call the API, with credentials.
#include <string>

#include "http/message.hpp"

namespace quillara::http {

// Where this server listens (its browser edition's origin is http://<host>:<port>) and
// whether the development origins are admitted.
struct Listener {
  std::string host;
  int port = -1;
  bool dev = false;
};

bool is_allowed_origin(const std::string& origin, bool dev);

// Whether the origin is the browser edition served by this server itself.
bool is_own_origin(const std::string& origin, const std::string& host, int port);
// Adds the CORS headers for an allowed Origin; adds nothing for any other.
void apply_cors(const Request& req, Response& res, const Listener& self);
// Answers an OPTIONS preflight (204 with the allowed methods and headers, or 403).
Response answer_preflight(const Request& req, const Listener& self);

}  // namespace quillara::http
