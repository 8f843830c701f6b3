#include "core/session_rules.hpp"
#include "http/errors.hpp"
#include "routes/routes.hpp"

namespace quillara::routes {

using http::Auth;
using http::Reply;
using http::RequestContext;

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

void add_session_cookies(Reply& reply, const AppContext& app, const service::IssuedTokens& tokens) {
  using std::chrono::seconds;
  reply.headers.emplace_back(
      "Set-Cookie", cookie(kRefreshCookie, tokens.refresh_token, "/api/auth",
                           std::chrono::duration_cast<seconds>(app.options.refresh_ttl).count()));
  reply.headers.emplace_back(
      "Set-Cookie", cookie(kAccessCookie, tokens.access_token, "/api/media",
                           std::chrono::duration_cast<seconds>(app.options.access_ttl).count()));
}

void clear_session_cookies(Reply& reply) {
  reply.headers.emplace_back("Set-Cookie", cookie(kRefreshCookie, "", "/api/auth", 0));
  reply.headers.emplace_back("Set-Cookie", cookie(kAccessCookie, "", "/api/media", 0));
}

}  // namespace

void add_auth_routes(http::Router& r, AppContext& app) {
  r.add("POST", "/auth/login", Auth::kPublic, [&app](RequestContext& ctx) {
    const auto& body = ctx.body();
    const auto email = body.required_string("email", 254);
    const auto password = body.required_string("password", 1000);
    const auto otp = body.optional_string("otp", 40).value_or("");
    auto result = app.auth.login(email, password, ctx.request().remote_addr, otp);
    Reply reply = Reply::ok(std::move(result.reply));
    add_session_cookies(reply, app, result.tokens);
    return reply;
  });

  r.add("POST", "/auth/refresh", Auth::kPublic, [&app](RequestContext& ctx) {
    // The native clients send the token; the browser edition relies on its cookie.
    auto token = ctx.body().optional_string("refresh_token", 200).value_or("");
    if (token.empty()) {
      token = cookie_value(ctx.request(), kRefreshCookie);
    }
    const auto tokens = app.auth.refresh(token);
    Reply reply = Reply::ok({{"access_token", tokens.access_token},
                             {"expires_at", tokens.expires_at},
                             {"refresh_token", tokens.refresh_token}});
    add_session_cookies(reply, app, tokens);
    return reply;
  });

  r.add("POST", "/auth/logout", Auth::kPublic, [&app](RequestContext& ctx) {
    auto refresh = ctx.body().optional_string("refresh_token", 200).value_or("");
    if (refresh.empty()) {
      refresh = cookie_value(ctx.request(), kRefreshCookie);
    }
    app.auth.logout(bearer_token(ctx.request()), refresh);
    Reply reply = Reply::done();
    clear_session_cookies(reply);
    return reply;
  });

  r.add("POST", "/auth/forgot", Auth::kPublic, [&app](RequestContext& ctx) {
    app.auth.forgot(ctx.body().required_string("email", 254), ctx.request().remote_addr,
                    app.public_url);
    return Reply::done();
  });

  r.add("POST", "/auth/reset", Auth::kPublic, [&app](RequestContext& ctx) {
    const auto& body = ctx.body();
    app.auth.reset(body.required_string("token", 200), body.required_string("new_password", 1000));
    return Reply::done();
  });

  r.add("POST", "/me/password", Auth::kRequired, [&app](RequestContext& ctx) {
    const auto& body = ctx.body();
    app.auth.change_password(ctx.user(), body.required_string("current_password", 1000),
                             body.required_string("new_password", 1000));
    return Reply::done();
  });

  r.add("GET", "/me", Auth::kRequired,
        [&app](RequestContext& ctx) { return Reply::ok(app.auth.me(ctx.user())); });
}

}  // namespace quillara::routes
