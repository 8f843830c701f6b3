#pragma once
// The API's one route table and its dispatcher. A request is matched, authenticated (before
// its body is read), size-checked, parsed and handed to the route's handler; every failure is
// answered by one exception handler with a JSON {error, message} body.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "core/principal.hpp"
#include "http/body.hpp"
#include "http/message.hpp"

namespace quillara::http {

using quillara::Principal;

enum class Auth {
  kPublic,    // no token needed, none looked at
  kOptional,  // a token or the access cookie is used when present and valid
  kRequired,  // a valid bearer token is required (401 otherwise)
};

struct Reply {
  int status = 200;
  std::optional<nlohmann::json> json;
  std::vector<std::pair<std::string, std::string>> headers;
  // Raw (non-JSON) body, used when json is empty.
  std::string raw;
  std::string content_type;
  // A body written piece by piece after the handler has returned (chunked transfer), used
  // when set. The writer answers false once the client has gone.
  StreamProducer stream;
  // A file sent as the body (with byte ranges), used when set and `stream` is not.
  std::string file;
  // Whether a GET of the JSON body may be revalidated with an ETag (304 when unchanged).
  bool etag = false;

  static Reply ok(nlohmann::json body) {
    Reply r;
    r.json = std::move(body);
    return r;
  }
  static Reply created(nlohmann::json body) {
    Reply r = ok(std::move(body));
    r.status = 201;
    return r;
  }
  static Reply done() { return ok(nlohmann::json{{"ok", true}}); }
};

class RequestContext {
 public:
  RequestContext(const Request& req, std::vector<std::string> params,
                 std::optional<Principal> principal)
      : req_(req), params_(std::move(params)), principal_(std::move(principal)) {}

  const Request& request() const { return req_; }
  const std::string& param(std::size_t i) const { return params_.at(i); }
  const std::optional<Principal>& principal() const { return principal_; }
  // The caller; only valid on routes with Auth::kRequired.
  const Principal& user() const { return *principal_; }
  std::string query(const std::string& key) const { return req_.param(key); }
  std::string header(const std::string& key) const { return req_.header(key); }
  const Body& body() const;
  const std::string& raw_body() const { return req_.body; }

 private:
  const Request& req_;
  std::vector<std::string> params_;
  std::optional<Principal> principal_;
  mutable std::optional<Body> body_;
};

using Handler = std::function<Reply(RequestContext&)>;
// Resolves the caller from the request; `allow_cookie` also accepts the access cookie.
using Authenticator = std::function<std::optional<Principal>(const Request&, bool allow_cookie)>;

constexpr std::size_t kDefaultMaxBody = std::size_t{1024} * 1024;

// A route's body limit decided for one caller before the body is read, and whatever it holds
// while the request runs (released when the request ends, read or not).
struct BodyGrant {
  std::size_t max_body = kDefaultMaxBody;
  std::shared_ptr<void> hold;
};
// Throws an ApiError to refuse the request before its body is read.
using BodyPolicy = std::function<BodyGrant(const Request&, const std::optional<Principal>&)>;

struct Route {
  std::string method;
  std::string pattern;  // "/books/{id}/full"; "{rest*}" matches the remainder of the path
  Auth auth = Auth::kRequired;
  Handler handler;
  std::size_t max_body = kDefaultMaxBody;
  bool allow_cookie = false;
  std::regex regex;
  BodyPolicy body_policy{};  // when set, decides the body limit instead of max_body
};

class Router {
 public:
  explicit Router(Authenticator authenticate) : authenticate_(std::move(authenticate)) {}

  Router& add(const std::string& method, const std::string& pattern, Auth auth, Handler handler,
              std::size_t max_body = kDefaultMaxBody, bool allow_cookie = false);
  // A route whose body limit depends on the caller; `largest` bounds what `policy` may grant.
  Router& add(const std::string& method, const std::string& pattern, Auth auth, Handler handler,
              BodyPolicy policy, std::size_t largest);

  // Takes one request under the API prefix (`path` has the prefix removed) before its body is
  // read: matches the route and authenticates the caller. The admission carries the route's
  // body limit and finishes the request once the body is in.
  Admission admit(const std::string& path, const Request& req) const;

  // The largest body any route accepts (the transport's own limit).
  std::size_t largest_body() const;

 private:
  struct Match {
    const Route* route = nullptr;
    bool path_known = false;
    std::vector<std::string> params;
  };
  Match match(const std::string& method, const std::string& path) const;

  Authenticator authenticate_;
  std::vector<Route> routes_;
};

// The response for a handler's reply to `req` (byte ranges and revalidation included).
Response write_reply(const Request& req, Reply reply);

}  // namespace quillara::http
