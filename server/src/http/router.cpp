#include "http/router.h"

#include <iostream>

#include "core/session_rules.h"
#include "db/database.h"
#include "http/errors.h"

namespace quillara::http {

const Body& RequestContext::body() const {
  if (!body_) {
    body_ = Body::parse(raw_body_);
  }
  return *body_;
}

Router& Router::add(const std::string& method, const std::string& pattern, Auth auth,
                    Handler handler, std::size_t max_body, bool allow_cookie) {
  static const std::regex placeholder(R"(\{([a-z_]+)(\*?)\})");
  std::string re;
  std::size_t last = 0;
  for (std::sregex_iterator it(pattern.begin(), pattern.end(), placeholder), end; it != end; ++it) {
    re += std::regex_replace(pattern.substr(last, it->position() - last),
                             std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    re += (*it)[2].length() ? "(.+)" : "([^/]+)";
    last = it->position() + it->length();
  }
  re += pattern.substr(last);
  routes_.push_back(
      Route{method, pattern, auth, std::move(handler), max_body, allow_cookie, std::regex(re)});
  return *this;
}

std::size_t Router::largest_body() const {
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
    result.path_known = true;
    if (route.method != wanted) {
      continue;
    }
    result.route = &route;
    for (std::size_t i = 1; i < m.size(); ++i) {
      result.params.push_back(m[i].str());
    }
    return result;
  }
  return result;
}

void write_error(httplib::Response& res, int status, const std::string& code,
                 const std::string& message) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(nlohmann::json{{"error", code}, {"message", message}}.dump(),
                  "application/json; charset=utf-8");
}

void write_reply(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  bool cache_set = false;
  for (const auto& [k, v] : reply.headers) {
    res.set_header(k, v);
    cache_set = cache_set || k == "Cache-Control";
  }
  if (!cache_set) {
    res.set_header("Cache-Control", "no-store");
  }
  if (reply.stream) {
    auto stream = reply.stream;
    res.set_chunked_content_provider(reply.content_type, [stream](std::size_t,
                                                                  httplib::DataSink& sink) {
      try {
        stream([&sink](std::string_view piece) {
          return sink.is_writable() && sink.write(piece.data(), piece.size());
        });
      } catch (const std::exception& e) {
        std::cerr << "quillara-server: error while streaming a reply: " << e.what() << std::endl;
      }
      sink.done();
      return true;
    });
  } else if (reply.json) {
    res.set_content(reply.json->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json; charset=utf-8");
  } else if (!reply.content_type.empty()) {
    res.set_content(reply.raw, reply.content_type);
  }
}

namespace {

// Reads the body into memory, refusing more than `limit` bytes.
std::string read_body(const httplib::Request& req, const httplib::ContentReader& reader,
                      std::size_t limit) {
  std::string body;
  bool too_large = false;
  const bool ok = reader([&](const char* data, std::size_t len) {
    if (body.size() + len > limit) {
      too_large = true;
      return false;
    }
    body.append(data, len);
    return true;
  });
  if (too_large) {
    throw ApiError(413, "payload_too_large", "The request body is too large.");
  }
  if (!ok) {
    throw bad_request("The request body could not be read.");
  }
  (void)req;
  return body;
}

// Reads and drops a body that will not be used, so the connection stays in step for its next
// request (the transport skips bodies over its own limit without storing them).
void discard_body(const httplib::ContentReader* reader) {
  if (reader) {
    (*reader)([](const char*, std::size_t) { return true; });
  }
}

}  // namespace

void Router::dispatch(const std::string& path, const httplib::Request& req, httplib::Response& res,
                      const httplib::ContentReader* reader) const {
  bool body_read = reader == nullptr;
  try {
    const Match m = match(req.method, path);
    if (!m.route) {
      if (m.path_known) {
        throw ApiError(405, "method_not_allowed", "This method is not allowed here.");
      }
      throw not_found("No such API path.");
    }
    const Route& route = *m.route;

    std::optional<Principal> principal;
    if (route.auth != Auth::kPublic) {
      principal = authenticate_(req, route.allow_cookie);
      if (route.auth == Auth::kRequired && !principal) {
        throw unauthorized();
      }
      if (principal && principal->must_change_password &&
          !allowed_before_password_change(req.method, path)) {
        throw ApiError(403, "password_change_required", "Choose a new password first.");
      }
    }

    RequestContext ctx(req, m.params, std::move(principal));
    if (reader) {
      if (req.has_header("Content-Length") &&
          req.get_header_value<uint64_t>("Content-Length") > route.max_body) {
        throw ApiError(413, "payload_too_large", "The request body is too large.");
      }
      ctx.set_raw_body(read_body(req, *reader, route.max_body));
      body_read = true;
    } else if (!req.body.empty()) {
      if (req.body.size() > route.max_body) {
        throw ApiError(413, "payload_too_large", "The request body is too large.");
      }
      ctx.set_raw_body(req.body);
    }

    write_reply(res, route.handler(ctx));
  } catch (const ApiError& e) {
    if (!body_read) {
      discard_body(reader);
    }
    write_error(res, e.status(), e.code(), e.what());
    for (const auto& [k, v] : e.headers) {
      res.set_header(k, v);
    }
  } catch (const nlohmann::json::exception& e) {
    // A field of an unexpected type deep inside a payload.
    if (!body_read) {
      discard_body(reader);
    }
    write_error(res, 400, "bad_request", "The request body has a field of the wrong type.");
  } catch (const db::DbError& e) {
    std::cerr << "quillara-server: database error on " << req.method << ' ' << req.path << ": "
              << e.what() << std::endl;
    if (!body_read) {
      discard_body(reader);
    }
    write_error(res, 500, "internal", "Something went wrong on our side.");
  } catch (const std::exception& e) {
    std::cerr << "quillara-server: error on " << req.method << ' ' << req.path << ": " << e.what()
              << std::endl;
    if (!body_read) {
      discard_body(reader);
    }
    write_error(res, 500, "internal", "Something went wrong on our side.");
  }
}

}  // namespace quillara::http
