/*
 * Pulls the token out of an Authorization header value, and checks a request against the fixed
 * list of calls an account still on a temporary password may make.
 */
#include "core/session_rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace quillara {

std::string bearer_token_of(std::string_view authorization) {
  constexpr std::string_view scheme = "bearer";
  // At least one character must follow the scheme. Only the header's bytes are lowered, so
  // "Bearer", "BEARER" and "bearer" all pass.
  if (authorization.size() <= scheme.size() + 1 ||
      !std::equal(scheme.begin(), scheme.end(), authorization.begin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
      })) {
    return "";
  }
  auto rest = authorization.substr(scheme.size());
  // A blank must follow the scheme directly, so "Bearerabc" is refused.
  if (rest.front() != ' ' && rest.front() != '\t') {
    return "";
  }
  const auto first = rest.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return "";
  }
  rest = rest.substr(first);
  const auto last = rest.find_last_not_of(" \t");
  return std::string(rest.substr(0, last + 1));
}

bool allowed_before_password_change(std::string_view method, std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> allowed = {{
      {"GET", "/me"},
      {"POST", "/me/password"},
      {"GET", "/tenant/branding"},
      {"POST", "/auth/logout"},
  }};
  // HEAD is checked as GET, so it reaches the same paths.
  if (method == "HEAD") {
    method = "GET";
  }
  return std::any_of(allowed.begin(), allowed.end(),
                     [&](const auto& a) { return a.first == method && a.second == path; });
}

}  // namespace quillara
