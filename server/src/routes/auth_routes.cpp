/*
 * Builds the sign-in, token refresh, sign-out, password and two-step routes and the cookie helpers
 * they share. Session routes return tokens in the JSON body and also set them as HttpOnly,
 * SameSite=Strict cookies, the refresh token scoped to /api/auth and the access token to
 * /api/media. Refresh and logout take the refresh token from the body first and fall back to the
 * cookie, and logout clears both cookies by sending them again with Max-Age 0. add_auth_routes is
 * the one public entry and registers the three groups in turn.
 */
#include "core/session_rules.hpp"
#include "http/errors.hpp"
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

// Scans every Cookie header, splits on ';', drops leading spaces and returns the value of the
// first pair whose name matches exactly; for "a=1; rt=xyz" and name "rt" it gives "xyz", while
// "rtx=1" does not match. An empty string means no such cookie.
std::string cookie_value(const http::Request& req, const std::string& name) {
  for (const std::string& header : req.header_values("Cookie")) {
    std::size_t pos = 0;
    while (pos < header.size()) {
      auto end = header.find(';', pos);
      if (end == std::string::npos) {
        end = header.size();
      }
      std::string part = header.substr(pos, end - pos);
      const auto first = part.find_first_not_of(' ');
      part = first == std::string::npos ? "" : part.substr(first);
      if (part.rfind(name + "=", 0) == 0) {
        return part.substr(name.size() + 1);
      }
      // Stepping past the ';' also ends the loop once the last pair, where end equals the header
      // size, has been read.
      pos = end + 1;
    }
  }
  return "";
}

std::string bearer_token(const http::Request& req) {
  return bearer_token_of(req.header("Authorization"));
}

namespace {

std::string cookie(const std::string& name, const std::string& value, const std::string& path,
                   long long max_age) {
  return name + "=" + value + "; Path=" + path + "; Max-Age=" + std::to_string(max_age) +
         "; HttpOnly; SameSite=Strict";
}

// Each cookie's Max-Age follows the token lifetime in Options, cut to whole seconds, so the
// browser drops the cookie when the token would expire.
void add_session_cookies(Reply& reply, const Options& options, const records::Tokens& tokens) {
  using std::chrono::seconds;
  reply.headers.emplace_back(
      "Set-Cookie", cookie(kRefreshCookie, tokens.refresh_token, "/api/auth",
                           std::chrono::duration_cast<seconds>(options.refresh_ttl).count()));
  reply.headers.emplace_back(
      "Set-Cookie", cookie(kAccessCookie, tokens.access_token, "/api/media",
                           std::chrono::duration_cast<seconds>(options.access_ttl).count()));
}

void clear_session_cookies(Reply& reply) {
  reply.headers.emplace_back("Set-Cookie", cookie(kRefreshCookie, "", "/api/auth", 0));
  reply.headers.emplace_back("Set-Cookie", cookie(kAccessCookie, "", "/api/media", 0));
}

// The refresh token of the body, or else the browser edition's cookie.
records::RefreshRequest refresh_request(const RequestContext& ctx) {
  auto request = records::RefreshRequest::from_body(ctx.body());
  if (request.refresh_token.empty()) {
    request.refresh_token = cookie_value(ctx.request(), kRefreshCookie);
  }
  return request;
}

// Secrets of two-step sign-in are shown once and never kept by a cache.
Reply uncached(nlohmann::json body) {
  Reply reply = Reply::ok(std::move(body));
  reply.headers.emplace_back("Cache-Control", "no-store");
  return reply;
}

void add_session_routes(http::Router& r, service::AuthService& auth, const Options& options) {
  r.add("POST", "/auth/login", Auth::kPublic, [&auth, &options](RequestContext& ctx) {
    const auto request = records::LoginRequest::from_body(ctx.body());
    // The remote address goes to login along with the credentials, as it does for forgot.
    const auto result = auth.login(request, ctx.request().remote_addr);
    Reply reply = Reply::ok(result);
    add_session_cookies(reply, options, result.tokens);
    return reply;
  });

  r.add("POST", "/auth/refresh", Auth::kPublic, [&auth, &options](RequestContext& ctx) {
    // The native clients send the token; the browser edition relies on its cookie.
    const auto tokens = auth.refresh(refresh_request(ctx));
    Reply reply = Reply::ok(tokens);
    add_session_cookies(reply, options, tokens);
    return reply;
  });

  r.add("POST", "/auth/logout", Auth::kPublic, [&auth](RequestContext& ctx) {
    // Logout is public: it hands auth.logout whatever bearer and refresh tokens arrived, either of
    // which may be empty, and clears both cookies in the reply.
    auth.logout(bearer_token(ctx.request()), refresh_request(ctx).refresh_token);
    Reply reply = Reply::done();
    clear_session_cookies(reply);
    return reply;
  });

  r.add("GET", "/me", Auth::kRequired,
        [&auth](RequestContext& ctx) { return Reply::ok(auth.me(ctx.user())); });
}

void add_password_routes(http::Router& r, service::AuthService& auth,
                         const std::string& public_url) {
  // public_url, like options above, is captured by reference, so the values passed to
  // add_auth_routes must outlive the router.
  r.add("POST", "/auth/forgot", Auth::kPublic, [&auth, &public_url](RequestContext& ctx) {
    auth.forgot(records::ForgotRequest::from_body(ctx.body()), ctx.request().remote_addr,
                public_url);
    return Reply::done();
  });

  r.add("POST", "/auth/reset", Auth::kPublic, [&auth](RequestContext& ctx) {
    auth.reset(records::ResetRequest::from_body(ctx.body()));
    return Reply::done();
  });

  r.add("POST", "/me/password", Auth::kRequired, [&auth](RequestContext& ctx) {
    auth.change_password(ctx.user(), records::PasswordChange::from_body(ctx.body()));
    return Reply::done();
  });
}

void add_two_factor_routes(http::Router& r, service::AuthService& auth) {
  r.add("POST", "/me/2fa/enroll", Auth::kRequired,
        [&auth](RequestContext& ctx) { return uncached(auth.enroll_two_factor(ctx.user())); });

  r.add("POST", "/me/2fa/verify", Auth::kRequired, [&auth](RequestContext& ctx) {
    return uncached(
        auth.confirm_two_factor(ctx.user(), records::TwoFactorCode::from_body(ctx.body())));
  });

  r.add("POST", "/me/2fa/disable", Auth::kRequired, [&auth](RequestContext& ctx) {
    auth.disable_two_factor(ctx.user());
    return Reply::done();
  });
}

}  // namespace

void add_auth_routes(http::Router& r, service::AuthService& auth, const Options& options,
                     const std::string& public_url) {
  add_session_routes(r, auth, options);
  add_password_routes(r, auth, public_url);
  add_two_factor_routes(r, auth);
}

}  // namespace quillara::routes
