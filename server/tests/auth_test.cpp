// Sign-in, token renewal, sign-out, password reset through the outbox, and the sign-in limit.
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;
using std::chrono::minutes;

// gtest builds this fixture anew for each test, so each test has its own TestServer: failed
// sign-ins, outbox mail and clock moves never carry over.
class AuthTest : public ::testing::Test {
 protected:
  TestServer server;

  // Signs in with the shared demo password unless another is given. A non-200 reply is recorded as
  // a failure without stopping the test, and the body is returned as it came.
  json login_reply(const std::string& email, const std::string& password = "quillara-demo") {
    const auto r = server.post("/api/auth/login", {{"email", email}, {"password", password}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json;
  }
};

TEST_F(AuthTest, SignInNormalisesTheAddressAndReturnsTheSession) {
  // The address has spaces around it and capitals in it; the reply shows it trimmed and
  // lower-cased, so sign-in must normalise the address before the lookup.
  const auto r = server.post(
      "/api/auth/login", {{"email", "  Multi@Demo.Quillara.TEST "}, {"password", "quillara-demo"}});
  ASSERT_EQ(r.status, 200) << r.body;
  const auto& j = r.json;
  EXPECT_EQ(j["user"]["email"], "multi@demo.quillara.test");
  for (const char* field : {"id", "display_name", "avatar_url", "locale", "minor", "two_factor",
                            "must_change_password"}) {
    EXPECT_TRUE(j["user"].contains(field)) << field;
  }
  // This account belongs to two workspaces, and the session starts in the first one listed.
  ASSERT_EQ(j["memberships"].size(), 2u);
  for (const auto& m : j["memberships"]) {
    for (const char* field : {"tenant_id", "tenant_name", "role", "since"}) {
      EXPECT_TRUE(m.contains(field)) << field;
    }
  }
  EXPECT_EQ(j["active_tenant_id"], j["memberships"][0]["tenant_id"]);
  EXPECT_EQ(j["active_role"], j["memberships"][0]["role"]);
  EXPECT_FALSE(j["access_token"].get<std::string>().empty());
  EXPECT_FALSE(j["refresh_token"].get<std::string>().empty());
  // The access token lives 15 minutes from the test clock's start, test_epoch().
  EXPECT_EQ(j["expires_at"], to_iso(test_epoch() + minutes(15)));
  // The refresh token also travels in an HttpOnly cookie, which the browser edition renews with
  // below.
  EXPECT_NE(r.header("Set-Cookie").find("HttpOnly"), std::string::npos);

  const auto me = server.get("/api/me", j["access_token"]);
  EXPECT_EQ(me.status, 200);
  EXPECT_EQ(me.json["user"]["id"], j["user"]["id"]);
}

// Both cases must give the same status and the same error code, so a reply never tells whether an
// address is registered.
TEST_F(AuthTest, WrongPasswordAndUnknownAddressAreRefusedAlike) {
  for (const auto& [email, password] : std::vector<std::pair<std::string, std::string>>{
           {demo("learner"), "not-the-password"}, {"nobody@demo.quillara.test", "quillara-demo"}}) {
    const auto r = server.post("/api/auth/login", {{"email", email}, {"password", password}});
    EXPECT_EQ(r.status, 401) << email;
    EXPECT_EQ(r.json["error"], "invalid_credentials");
  }
}

TEST_F(AuthTest, RefreshRotatesAndRefusesAnOldToken) {
  const auto session = login_reply(demo("learner"));
  const std::string first = session["refresh_token"];

  const auto renewed = server.post("/api/auth/refresh", {{"refresh_token", first}});
  ASSERT_EQ(renewed.status, 200) << renewed.body;
  const std::string second = renewed.json["refresh_token"];
  EXPECT_NE(second, first);
  EXPECT_EQ(server.get("/api/me", renewed.json["access_token"]).status, 200);

  // A replayed token can only be a copy: it is refused and ends the session it belonged to.
  EXPECT_EQ(server.post("/api/auth/refresh", {{"refresh_token", first}}).status, 401);
  // The second token was never used, yet it is refused too: replaying the first one ended the
  // whole session.
  EXPECT_EQ(server.post("/api/auth/refresh", {{"refresh_token", second}}).status, 401);
  // A body without any token is refused as well.
  EXPECT_EQ(server.post("/api/auth/refresh", json::object()).status, 401);
}

TEST_F(AuthTest, BrowserEditionRenewsWithItsCookie) {
  const auto session = login_reply(demo("learner"));
  // The body carries no refresh_token; the token comes only from the quillara_refresh cookie.
  const auto r = server.request(
      "POST", "/api/auth/refresh", "{}", "",
      {{"Cookie", "quillara_refresh=" + session["refresh_token"].get<std::string>()}});
  EXPECT_EQ(r.status, 200) << r.body;
}

TEST_F(AuthTest, AccessTokenRunsOutAndRenewalRestoresAccess) {
  const auto session = login_reply(demo("teacher"));
  // 16 minutes is one past the access token's 15-minute lifetime; the refresh token still works
  // after it.
  server.clock().advance(minutes(16));
  const auto expired = server.get("/api/me", session["access_token"]);
  EXPECT_EQ(expired.status, 401);
  EXPECT_EQ(expired.json["error"], "unauthorized");
  const auto renewed =
      server.post("/api/auth/refresh", {{"refresh_token", session["refresh_token"]}});
  ASSERT_EQ(renewed.status, 200);
  // The new expiry counts from the advanced clock, not from sign-in: test_epoch + 16 + 15 minutes.
  EXPECT_EQ(renewed.json["expires_at"], to_iso(server.clock().now() + minutes(15)));
  EXPECT_EQ(server.get("/api/me", renewed.json["access_token"]).status, 200);
}

TEST_F(AuthTest, LogoutEndsBothTokens) {
  const auto session = login_reply(demo("parent"));
  const std::string access = session["access_token"];
  const auto out =
      server.post("/api/auth/logout", {{"refresh_token", session["refresh_token"]}}, access);
  EXPECT_EQ(out.status, 200);
  // The access token is refused at once, long before its 15 minutes run out.
  EXPECT_EQ(server.get("/api/me", access).status, 401);
  EXPECT_EQ(server.post("/api/auth/refresh", {{"refresh_token", session["refresh_token"]}}).status,
            401);
  // Logging out again, or without anything, still succeeds.
  EXPECT_EQ(server.request("POST", "/api/auth/logout").status, 200);
}

TEST_F(AuthTest, PasswordResetThroughTheOutbox) {
  const auto old_session = login_reply(demo("learner4"));
  // A leading space and capitals still reach learner4's account.
  ASSERT_EQ(server.post("/api/auth/forgot", {{"email", " Learner4@demo.quillara.test"}}).status,
            200);
  // An unknown address gets the same 200 as a known one; only the outbox shows the difference.
  ASSERT_EQ(server.post("/api/auth/forgot", {{"email", "ghost@demo.quillara.test"}}).status, 200);

  const auto outbox = server.get("/api/dev/outbox");
  ASSERT_EQ(outbox.status, 200);
  ASSERT_EQ(outbox.json.size(), 1u) << "no mail for an unknown address";
  const auto& mail = outbox.json[0];
  EXPECT_EQ(mail["to"], demo("learner4"));
  const std::string link = mail["link"];
  EXPECT_NE(mail["text"].get<std::string>().find(link), std::string::npos);
  const std::string prefix = "http://127.0.0.1:" + std::to_string(server.port()) + "/auth/reset/";
  // rfind(prefix, 0) returns 0 only when the link starts with prefix, so the link must point at
  // this server's own port.
  ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
  const std::string token = link.substr(prefix.size());

  // A too-short password is refused with 400 and does not use up the token, since the next call
  // with the same token succeeds.
  EXPECT_EQ(server.post("/api/auth/reset", {{"token", token}, {"new_password", "short"}}).status,
            400);
  EXPECT_EQ(
      server.post("/api/auth/reset", {{"token", token}, {"new_password", "a-new-secret"}}).status,
      200);
  // Used once, then refused; every earlier session has ended.
  EXPECT_EQ(
      server.post("/api/auth/reset", {{"token", token}, {"new_password", "another-secret"}}).status,
      401);
  // The session opened before the reset has ended, and the old password no longer signs in.
  EXPECT_EQ(server.get("/api/me", old_session["access_token"]).status, 401);
  EXPECT_EQ(
      server.post("/api/auth/login", {{"email", demo("learner4")}, {"password", "quillara-demo"}})
          .status,
      401);
  // login_reply records a failure unless the new password works.
  login_reply(demo("learner4"), "a-new-secret");
}

TEST_F(AuthTest, ResetLinkLapsesAfterAnHour) {
  ASSERT_EQ(server.post("/api/auth/forgot", {{"email", demo("learner5")}}).status, 200);
  const std::string link = server.get("/api/dev/outbox?to=" + demo("learner5")).json[0]["link"];
  // 61 minutes is one past the hour a reset link stays valid.
  server.clock().advance(minutes(61));
  // The token is the text after the link's last slash.
  const auto r = server.post("/api/auth/reset", {{"token", link.substr(link.rfind('/') + 1)},
                                                 {"new_password", "a-new-secret"}});
  EXPECT_EQ(r.status, 401);
  EXPECT_EQ(r.json["error"], "invalid_token");
}

TEST_F(AuthTest, FailedSignInsAreLimited) {
  // Five wrong passwords in a row for the same address, each still answered with 401.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(server.post("/api/auth/login", {{"email", demo("coach")}, {"password", "wrong-one"}})
                  .status,
              401);
  }
  // The sixth attempt is refused with 429 even though the password is right, so the limit is
  // applied before the password is checked.
  const auto blocked =
      server.post("/api/auth/login", {{"email", demo("coach")}, {"password", "quillara-demo"}});
  EXPECT_EQ(blocked.status, 429);
  EXPECT_EQ(blocked.json["error"], "too_many_attempts");
  EXPECT_FALSE(blocked.header("Retry-After").empty());
  // Other addresses are not affected; the limit lapses with its window.
  login_reply(demo("learner"));
  // 16 minutes pass the window; signing in learner in between did not reset or extend the count
  // for coach.
  server.clock().advance(minutes(16));
  login_reply(demo("coach"));
}

TEST_F(AuthTest, TemporaryPasswordMustBeChanged) {
  const auto session = login_reply(demo("newcomer"));
  EXPECT_EQ(session["user"]["must_change_password"], true);
  const std::string token = session["access_token"];
  auto change = [&](const std::string& current, const std::string& next) {
    return server.post("/api/me/password", {{"current_password", current}, {"new_password", next}},
                       token);
  };
  // A wrong current password gives 401 even with a valid access token.
  EXPECT_EQ(change("wrong-temporary", "my-own-secret").status, 401);
  EXPECT_EQ(change("quillara-demo", "short").status, 400);
  // Reusing the temporary password as the new one is refused like a too-short one.
  EXPECT_EQ(change("quillara-demo", "quillara-demo").status, 400);
  EXPECT_EQ(change("quillara-demo", "my-own-secret").status, 200);
  // Once the password is changed, later sign-ins no longer carry the flag.
  EXPECT_EQ(login_reply(demo("newcomer"), "my-own-secret")["user"]["must_change_password"], false);
}

TEST(DevOutbox, ExistsOnlyInDevelopmentMode) {
  // The lambda sets the options before the server starts; with dev off, both dev routes answer 404
  // as if they did not exist.
  TestServer server([](Options& o) { o.dev = false; });
  EXPECT_EQ(server.get("/api/dev/outbox").status, 404);
  EXPECT_EQ(server
                .request("PUT", "/api/dev/components/bk-light-c1-p1-k1",
                         R"({"payload": {"html": {"en": "<p>x</p>"}}})")
                .status,
            404);
  // Asking for a reset still answers 200 when there is no outbox to hold the mail.
  EXPECT_EQ(server.post("/api/auth/forgot", {{"email", demo("learner")}}).status, 200);
}

}  // namespace
}  // namespace quillara::testing
