#pragma once
// The one error type a handler throws to answer with a status and a JSON {error, message} body.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "http/message.hpp"

namespace quillara::http {

class ApiError : public std::runtime_error {
 public:
  ApiError(int status, std::string code, const std::string& message)
      : std::runtime_error(message), status_(status), code_(std::move(code)) {}
  int status() const { return status_; }
  const std::string& code() const { return code_; }
  std::vector<std::pair<std::string, std::string>> headers;

 private:
  int status_;
  std::string code_;
};

inline ApiError bad_request(const std::string& message) { return {400, "bad_request", message}; }
inline ApiError unauthorized(const std::string& message = "Sign in first.") {
  return {401, "unauthorized", message};
}
inline ApiError forbidden(const std::string& message = "You may not do this.") {
  return {403, "forbidden", message};
}
inline ApiError not_found(const std::string& message = "Not found.") {
  return {404, "not_found", message};
}

// An error reply with a JSON {error, message} body.
inline Response error_response(int status, const std::string& code, const std::string& message) {
  Response res;
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(nlohmann::json{{"error", code}, {"message", message}}.dump(),
                  "application/json; charset=utf-8");
  return res;
}

}  // namespace quillara::http
