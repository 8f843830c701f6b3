/*
 * Routes each request to a registered handler and turns its result, or any failure, into a
 * Response. add compiles every pattern to a regex. match scans routes in registration order,
 * serves HEAD with GET routes, and notes whether the path matched under any method so that 405 can
 * be told from 404. admit runs before the body is read: it authenticates, applies the route's body
 * policy, and returns either an immediate error or a finish callback. That callback builds the
 * RequestContext, runs the handler and passes its Reply through write_reply. error_from is the
 * single place where an exception becomes a reply.
 */
#include "http/router.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "core/crypto.hpp"
#include "core/session_rules.hpp"
#include "db/database.hpp"
#include "http/errors.hpp"
#include "http/ranges.hpp"

namespace quillara::http {

// The body is parsed on first use and kept. If parsing throws, nothing is stored, so a later call
// parses and throws again.
const Body& RequestContext::body() const {
  if (!body_) {
    body_ = Body::parse(req_.body);
  }
  return *body_;
}

Router& Router::add(const std::string& method, const std::string& pattern, Auth auth,
                    Handler handler, std::size_t max_body, bool allow_cookie) {
  // "{id}" captures one path segment, while "{rest*}" captures the remainder, slashes included.
  static const std::regex placeholder(R"(\{([a-z_]+)(\*?)\})");
  std::string re;
  std::size_t last = 0;
  for (std::sregex_iterator it(pattern.begin(), pattern.end(), placeholder), end; it != end; ++it) {
    // Literal text between placeholders has its regex metacharacters escaped:
    // "/api/books/{id}/files/{rest*}" becomes "/api/books/([^/]+)/files/(.+)".
    re += std::regex_replace(pattern.substr(last, it->position() - last),
                             std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    re += (*it)[2].length() ? "(.+)" : "([^/]+)";
    last = it->position() + it->length();
  }
  re += pattern.substr(last);
  // regex_match is used in match, so a pattern must cover the whole path, not just a prefix.
  routes_.push_back(
      Route{method, pattern, auth, std::move(handler), max_body, allow_cookie, std::regex(re)});
  return *this;
}

Router& Router::add(const std::string& method, const std::string& pattern, Auth auth,
                    Handler handler, BodyPolicy policy, std::size_t largest) {
  // This delegates to the first overload, with `largest` as the route's ceiling and allow_cookie
  // left at its default; the policy may only narrow the limit later.
  add(method, pattern, auth, std::move(handler), largest);
  routes_.back().body_policy = std::move(policy);
  return *this;
}

std::size_t Router::largest_body() const {
  // The result is never below kDefaultMaxBody, even when every route allows less.
  std::size_t largest = kDefaultMaxBody;
  for (const auto& r : routes_) {
    largest = std::max(largest, r.max_body);
  }
  return largest;
}

Router::Match Router::match(const std::string& method, const std::string& path) const {
  Match result;
  const std::string wanted = method == "HEAD" ? "GET" : method;
  for (const auto& route : routes_) {
    std::smatch m;
    if (!std::regex_match(path, m, route.regex)) {
      continue;
    }
    // path_known is set for a path match under any method, which lets admit answer 405 instead of
    // 404.
    result.path_known = true;
    if (route.method != wanted) {
      continue;
    }
    // The first route matching both path and method wins, and its captures are stored in
    // placeholder order.
    result.route = &route;
    for (std::size_t i = 1; i < m.size(); ++i) {
      result.params.push_back(m[i].str());
    }
    return result;
  }
  return result;
}

namespace {

std::string etag_of(const std::string& body) {
  // The tag is the first 27 base64 characters of the body's SHA-256, in quotes, so equal bodies
  // give equal tags.
  return "\"" + crypto::sha256_base64(body).substr(0, 27) + "\"";
}

// The one place a failure becomes a reply: an ApiError says what to answer; anything else is
// logged and answered with a bare 500.
Response error_from(const std::exception_ptr& failure, const Request& req) {
  try {
    // The exception is rethrown so that the catch clauses below can sort it by type.
    std::rethrow_exception(failure);
  } catch (const ApiError& e) {
    Response res = error_response(e.status(), e.code(), e.what());
    // Extra headers attached to the error by its thrower are copied onto the reply.
    for (const auto& [k, v] : e.headers) {
      res.set_header(k, v);
    }
    return res;
  } catch (const nlohmann::json::exception&) {
    // A field of an unexpected type deep inside a payload.
    return error_response(400, "bad_request", "The request body has a field of the wrong type.");
  } catch (const db::DbError& e) {
    // Database and other failures are only logged. The client gets the generic 500 below, without
    // details.
    std::cerr << "quillara-server: database error on " << req.method << ' ' << req.path << ": "
              << e.what() << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "quillara-server: error on " << req.method << ' ' << req.path << ": " << e.what()
              << std::endl;
  }
  return error_response(500, "internal", "Something went wrong on our side.");
}

}  // namespace

Response write_reply(const Request& req, Reply reply) {
  Response res;
  res.status = reply.status;
  for (auto& [k, v] : reply.headers) {
    res.add_header(std::move(k), std::move(v));
  }
  // no-store is the default unless the handler chose its own Cache-Control.
  if (!res.has_header("Cache-Control")) {
    res.set_header("Cache-Control", "no-store");
  }
  if (reply.stream) {
    res.stream = std::move(reply.stream);
    res.set_header("Content-Type", reply.content_type);
  } else if (!reply.file.empty()) {
    std::error_code ec;
    // The error_code overload keeps a missing file from throwing filesystem_error; the code turns
    // it into a 404 instead.
    const auto size = std::filesystem::file_size(reply.file, ec);
    if (ec) {
      throw not_found("No such file.");
    }
    res.file = Response::FileSlice{reply.file, 0, size};
    res.set_header("Content-Type", reply.content_type);
    // apply_range runs after the slice is set, so it can narrow the slice or turn the reply into a
    // 416.
    apply_range(req, res, size);
  } else if (reply.json) {
    // error_handler replace substitutes invalid UTF-8 in strings instead of throwing during dump.
    res.set_content(reply.json->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json; charset=utf-8");
    if (reply.etag) {
      // The tag is taken over the serialized text, so a 304 is sent only when the exact bytes
      // would repeat.
      apply_etag(req, res, etag_of(res.body));
    }
  } else if (!reply.content_type.empty()) {
    res.set_content(std::move(reply.raw), reply.content_type);
    if (reply.etag) {
      apply_etag(req, res, etag_of(res.body));
    }
  }
  return res;
}

Admission Router::admit(const std::string& path, const Request& req) const {
  try {
    Match m = match(req.method, path);
    if (!m.route) {
      if (m.path_known) {
        // The path exists under other methods, so the answer is 405 rather than 404.
        throw ApiError(405, "method_not_allowed", "This method is not allowed here.");
      }
      throw not_found("No such API path.");
    }
    const Route& route = *m.route;
    std::optional<Principal> principal;
    if (route.auth != Auth::kPublic) {
      // Any route other than kPublic tries to authenticate, but only kRequired insists on a
      // principal.
      principal = authenticate_(req, route.allow_cookie);
      if (route.auth == Auth::kRequired && !principal) {
        throw unauthorized();
      }
      // A principal who must change their password is limited to the routes
      // allowed_before_password_change admits.
      if (principal && principal->must_change_password &&
          !allowed_before_password_change(req.method, path)) {
        throw ApiError(403, "password_change_required", "Choose a new password first.");
      }
    }
    BodyGrant grant{route.max_body, nullptr};
    if (route.body_policy) {
      grant = route.body_policy(req, principal);
      // A body policy can lower the route's limit but never raise it.
      grant.max_body = std::min(grant.max_body, route.max_body);
    }
    // The route is captured by reference, so routes_ must not grow while an Admission is pending,
    // because push_back may move its elements. The grant's hold lives as long as this callback.
    return Admission{std::nullopt, grant.max_body,
                     [&route, params = std::move(m.params), principal = std::move(principal),
                      hold = std::move(grant.hold)](Request& full) {
                       try {
                         RequestContext ctx(full, params, principal);
                         // The handler's exceptions are caught here, so finish always returns a
                         // Response.
                         return write_reply(full, route.handler(ctx));
                       } catch (...) {
                         return error_from(std::current_exception(), full);
                       }
                     }};
  } catch (...) {
    // Failures found before the body is read (404, 405, 401, 403, or a throwing body policy) are
    // answered right away.
    return Admission::answered(error_from(std::current_exception(), req));
  }
}

}  // namespace quillara::http
