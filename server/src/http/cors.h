#pragma once
// Cross-origin rules: only the desktop client's packaged origins and the development origins
// may call the API from another origin, with credentials.
#include <httplib.h>

#include <string>

namespace quillara::http {

bool is_allowed_origin(const std::string& origin);
// Adds the CORS headers for an allowed Origin; adds nothing for any other.
void apply_cors(const httplib::Request& req, httplib::Response& res);
// Answers an OPTIONS preflight (204 with the allowed methods and headers, or 403).
void answer_preflight(const httplib::Request& req, httplib::Response& res);

}  // namespace quillara::http
