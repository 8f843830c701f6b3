// The account over HTTP: two-step sign-in, profile, export, deletion and search.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "core/totp.hpp"
#include "db/database.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

// Reads the test server's own clock, not the system clock, so codes follow any advance() or set()
// a test has made; the result is whole seconds since the epoch.
std::int64_t unix_now(TestServer& server) {
  return std::chrono::duration_cast<std::chrono::seconds>(server.clock().now().time_since_epoch())
      .count();
}

// Computes the code the server should expect for this secret at the server clock's current step,
// and step_offset shifts the step (for example, -1 gives the previous window's code). A decode
// failure is only flagged by EXPECT_TRUE and the dereference still runs, so the secret must be
// valid base32.
std::string code_for(TestServer& server, const std::string& secret_base32, int step_offset = 0) {
  const auto secret = totp::base32_decode(secret_base32);
  EXPECT_TRUE(secret.has_value());
  return totp::hotp(*secret,
                    static_cast<std::uint64_t>(totp::step_of(unix_now(server)) + step_offset));
}

// Each test gets a fresh TestServer. The fixture's login() calls the raw login endpoint with the
// shared demo password so a test can see otp errors, while server.login() is used wherever a
// working token is needed.
class AccountTest : public ::testing::Test {
 protected:
  TestServer server;

  // The otp field is sent only when a code is given, so an empty otp means a password-only
  // attempt, the form that must yield otp_required once two-step sign-in is on.
  Response login(const std::string& who, const std::string& otp = "") {
    json body = {{"email", demo(who)}, {"password", "quillara-demo"}};
    if (!otp.empty()) {
      body["otp"] = otp;
    }
    return server.post("/api/auth/login", body);
  }

  // Turns two-step sign-in on and returns the secret and the recovery codes.
  std::pair<std::string, json> enable_two_factor(const std::string& token) {
    const auto enrolment = server.post("/api/me/2fa/enroll", json::object(), token);
    EXPECT_EQ(enrolment.status, 200) << enrolment.body;
    const std::string secret = enrolment.json.value("secret_base32", "");
    // The otpauth URI must carry the same secret the response returns as secret_base32, so both
    // routes to an authenticator lead to the codes code_for computes.
    EXPECT_NE(enrolment.json.value("otpauth_uri", "").find("secret=" + secret), std::string::npos);
    // An invalid code is tried before the real one; the later 200 shows that a failed attempt
    // leaves the enrolment open to confirmation.
    const auto wrong = server.post("/api/me/2fa/verify", {{"code", "000000"}}, token);
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(wrong.json.value("error", ""), "otp_invalid");
    // This code belongs to the current clock step, and the sign-in test relies on it being spent
    // by this call.
    const auto ok = server.post("/api/me/2fa/verify", {{"code", code_for(server, secret)}}, token);
    EXPECT_EQ(ok.status, 200) << ok.body;
    return {secret, ok.json["recovery_codes"]};
  }

  // Opens the server's SQLite file directly under its data directory, so tests can inspect or
  // change rows behind the API; each call opens a new connection.
  db::Connection database() { return db::Connection(server.data_dir() / "data" / "quillara.db"); }
};

TEST_F(AccountTest, TwoStepSignInAsksForACodeAndRefusesReplays) {
  const auto token = server.login(demo("learner3"));
  auto [secret, recovery] = enable_two_factor(token);
  ASSERT_EQ(recovery.size(), 10u);
  EXPECT_EQ(server.get("/api/me", token).json["user"]["two_factor"], true);

  // With two-step sign-in on, the right password alone is not enough and the error names the
  // missing code.
  EXPECT_EQ(login("learner3").json.value("error", ""), "otp_required");
  // The code used to confirm the enrolment is spent already.
  const auto replay = login("learner3", code_for(server, secret));
  EXPECT_EQ(replay.status, 401);
  EXPECT_EQ(replay.json.value("error", ""), "otp_invalid");

  // Moving the clock on 30 seconds gives code_for a new step whose code has not been used, so the
  // first login succeeds and repeating the same code is refused.
  server.clock().advance(std::chrono::seconds(30));
  const std::string code = code_for(server, secret);
  EXPECT_EQ(login("learner3", code).status, 200);
  EXPECT_EQ(login("learner3", code).json.value("error", ""), "otp_invalid");

  // A recovery code works once, whatever its case and hyphens.
  std::string recovery_code = recovery[0].get<std::string>();
  // Only the letter case is changed here; the server must still accept the code.
  for (auto& c : recovery_code) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  EXPECT_EQ(login("learner3", recovery_code).status, 200);
  EXPECT_EQ(login("learner3", recovery_code).status, 401);

  // Wrong codes are limited like wrong passwords: five failures (the spent recovery code and
  // these four) in 15 minutes, then 429.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(login("learner3", "999999").status, 401);
  }
  EXPECT_EQ(login("learner3", "999999").status, 429);

  // The secret is kept sealed, never as its base32 or raw bytes.
  auto conn = database();
  auto st = conn.prepare("SELECT secret_box FROM two_factor WHERE user_id = 'u-learner3'");
  ASSERT_TRUE(st->step());
  // Both the base32 text and the decoded raw bytes are searched for as substrings of the stored
  // column, and neither may appear.
  EXPECT_EQ(st->text(0).find(secret), std::string::npos);
  EXPECT_EQ(st->text(0).find(*totp::base32_decode(secret)), std::string::npos);
}

TEST_F(AccountTest, TurningTwoStepSignInOffLetsThePasswordAloneIn) {
  const auto token = server.login(demo("learner4"));
  enable_two_factor(token);
  // Enrolling again while two-step sign-in is already on is a conflict, not a fresh secret.
  EXPECT_EQ(server.post("/api/me/2fa/enroll", json::object(), token).status, 409);
  EXPECT_EQ(server.post("/api/me/2fa/disable", json::object(), token).status, 200);
  EXPECT_EQ(login("learner4").status, 200);
}

// Cases run in order against one account, each checked for its own status. The checks after the
// loop show that the first case's values persist and that refused cases change nothing, so "  Ines
// D.  " ends up stored trimmed as "Ines D.".
TEST_F(AccountTest, ProfileChangesAreCheckedField_by_field) {
  const auto token = server.login(demo("learner5"));
  const struct {
    json body;
    int status;
  } cases[] = {
      {{{"display_name", "  Ines D.  "}, {"locale", "nl"}}, 200},
      {{{"display_name", "   "}}, 400},
      {{{"display_name", std::string(81, 'x')}}, 400},
      {{{"locale", "xx"}}, 400},
      {{{"avatar_url", "/media/avatar/not-mine.png"}}, 400},
      {{{"avatar_url", "https://elsewhere.test/a.png"}}, 400},
      {{{"avatar_url", nullptr}}, 200},
  };
  for (const auto& c : cases) {
    // The body is serialised by hand because PATCH goes through server.request rather than post().
    const auto r = server.request("PATCH", "/api/me/profile", c.body.dump(), token);
    EXPECT_EQ(r.status, c.status) << c.body.dump() << " " << r.body;
  }
  const auto me = server.get("/api/me", token).json["user"];
  EXPECT_EQ(me["display_name"], "Ines D.");
  EXPECT_EQ(me["locale"], "nl");

  // An own upload may become the photo.
  const auto upload = server.post("/api/media/upload",
                                  {{"purpose", "avatar"},
                                   {"filename", "me.png"},
                                   {"content_type", "image/png"},
                                   {"data_base64",
                                    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNk"
                                    "+A8AAQUBAScY42YAAAAASUVORK5CYII="}},
                                  token);
  // The URL the upload returns is what the profile may then point its avatar at.
  ASSERT_EQ(upload.status, 201) << upload.body;
  const auto url = upload.json["url"].get<std::string>();
  EXPECT_EQ(
      server.request("PATCH", "/api/me/profile", json{{"avatar_url", url}}.dump(), token).status,
      200);
  EXPECT_EQ(server.get("/api/me", token).json["user"]["avatar_url"], url);
  // Someone else's upload may not.
  const auto other = server.login(demo("learner6"));
  // learner6 offers learner5's upload URL and is refused with 400, so an avatar must be an upload
  // owned by the caller.
  EXPECT_EQ(
      server.request("PATCH", "/api/me/profile", json{{"avatar_url", url}}.dump(), other).status,
      400);
}

// The same webpush endpoint posted twice still answers 201, yet the list holds two entries: that
// device once plus the fcm token. The unknown kind sms is refused.
TEST_F(AccountTest, PushSubscriptionsAreKeptPerDeviceAndRemovedOneByOne) {
  const auto token = server.login(demo("learner6"));
  const json device = {
      {"kind", "webpush"}, {"endpoint", "lumetra://notify/a"}, {"device_label", "linux"}};
  EXPECT_EQ(server.post("/api/me/push-subs", device, token).status, 201);
  EXPECT_EQ(server.post("/api/me/push-subs", device, token).status, 201);  // same device again
  EXPECT_EQ(server.post("/api/me/push-subs", {{"kind", "fcm"}, {"endpoint", "tok"}}, token).status,
            201);
  EXPECT_EQ(server.post("/api/me/push-subs", {{"kind", "sms"}, {"endpoint", "x"}}, token).status,
            400);
  auto list = server.get("/api/me/push-subs", token).json;
  ASSERT_EQ(list.size(), 2u);
  const auto other = server.login(demo("learner7"));
  const std::string id = list[0]["id"];
  // Another user deleting this id gets 404, the same status as an unknown id, and the subscription
  // survives for its owner's delete.
  EXPECT_EQ(server.request("DELETE", "/api/me/push-subs/" + id, "", other).status, 404);
  EXPECT_EQ(server.request("DELETE", "/api/me/push-subs/" + id, "", token).status, 200);
  EXPECT_EQ(server.get("/api/me/push-subs", token).json.size(), 1u);
}

TEST_F(AccountTest, ExportHoldsARecordOfEveryKindAndNothingOfAnotherUser) {
  const auto token = server.login(demo("learner"));
  const auto other = server.login(demo("learner2"));
  // Both users create a note and a device carrying a "mine" or "theirs" marker, so any row of the
  // other user leaking into the export shows up as text.
  for (const auto& t : {token, other}) {
    const std::string mine = t == token ? "mine" : "theirs";
    ASSERT_EQ(server
                  .post("/api/me/notes",
                        {{"book_id", "bk-light"},
                         {"page_id", "bk-light-c1-p1"},
                         {"text", "note " + mine},
                         {"color", "yellow"}},
                        t)
                  .status,
              201);
    ASSERT_EQ(server.post("/api/me/push-subs", {{"kind", "fcm"}, {"endpoint", "device-" + mine}}, t)
                  .status,
              201);
  }
  // The statuses are ignored; these calls only make sure bookmark and answer records exist for the
  // export.
  server.post("/api/me/bookmarks", {{"book_id", "bk-light"}, {"page_id", "bk-light-c1-p2"}}, token);
  server.post(
      "/api/me/answers",
      {{"book_id", "bk-light"}, {"component_id", "bk-light-c1-p1-k3"}, {"chosen", {{"index", 0}}}},
      token);
  {
    auto conn = database();
    // The ai_usage row is written straight into the database because no endpoint used in these
    // tests creates one.
    conn.exec(
        "INSERT INTO ai_usage (user_id, agent, source, chars_in, chars_out, ok, at) VALUES "
        "('u-learner', 'tutor', 'offline', 10, 20, 1, '2026-01-01T00:00:00Z')");
  }
  const auto r = server.get("/api/me/export", token);
  ASSERT_EQ(r.status, 200);
  ASSERT_TRUE(r.json.is_object()) << r.body.substr(0, 300);
  EXPECT_EQ(r.json["profile"]["email"], demo("learner"));
  const auto& records = r.json["records"];
  // Keys have the form "table.column", naming the column by which the export picked its rows, and
  // each kind listed must hold at least one record.
  for (const char* kind : {"memberships.user_id", "answers.user_id", "notes.user_id",
                           "bookmarks.user_id", "submissions.learner_id", "notifications.user_id",
                           "ai_usage.user_id", "push_subscriptions.user_id", "enrollments.user_id",
                           "class_members.learner_id", "sessions.user_id"}) {
    EXPECT_FALSE(records.value(kind, json::array()).empty()) << kind;
  }
  EXPECT_NE(r.body.find("note mine"), std::string::npos);
  EXPECT_EQ(r.body.find("note theirs"), std::string::npos);
  EXPECT_EQ(r.body.find("device-theirs"), std::string::npos);
  // Neither password hashes nor token hashes may appear anywhere in the exported text.
  EXPECT_EQ(r.body.find("password_hash"), std::string::npos);
  EXPECT_EQ(r.body.find("token_hash"), std::string::npos);
  // Every row is the caller's own by the column it was selected by.
  for (const auto& [table_column, rows] : records.items()) {
    // Takes the part after the dot, so "submissions.learner_id" gives "learner_id", and every row
    // must hold u-learner in that column.
    const auto column = table_column.substr(table_column.find('.') + 1);
    for (const auto& row : rows) {
      EXPECT_EQ(row.value(column, ""), "u-learner") << table_column;
    }
  }
}

TEST_F(AccountTest, DeletionLeavesNoPersonalDataAndEndsEverySession) {
  const auto token = server.login(demo("learner2"));
  // A second session shows that deletion ends every session of the account, not only the one that
  // asked.
  const auto second = server.login(demo("learner2"));
  server.post(
      "/api/me/notes",
      {{"book_id", "bk-light"}, {"page_id", "bk-light-c1-p1"}, {"text", "x"}, {"color", "blue"}},
      token);
  server.post("/api/me/push-subs", {{"kind", "fcm"}, {"endpoint", "d"}}, token);
  // A wrong password is refused with 403, and the successful delete that follows shows the account
  // was left intact.
  EXPECT_EQ(
      server.request("DELETE", "/api/me", json{{"password", "wrong-one"}}.dump(), token).status,
      403);
  const auto done =
      server.request("DELETE", "/api/me", json{{"password", "quillara-demo"}}.dump(), token);
  ASSERT_EQ(done.status, 200) << done.body;
  EXPECT_EQ(server.get("/api/me", second).status, 401);
  EXPECT_EQ(login("learner2").status, 401);

  // Every text column of every table: the id only in the anonymised account row, the address
  // nowhere.
  auto conn = database();
  // Lists every table except SQLite's internal ones and those named search_index*.
  auto tables = conn.prepare(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
      "AND name NOT LIKE 'search_index%'");
  int checked = 0;
  while (tables->step()) {
    const std::string table = tables->text(0);
    auto columns = conn.prepare("SELECT name FROM pragma_table_info(?)");
    columns->bind_all(table);
    while (columns->step()) {
      const std::string column = columns->text(0);
      auto hits = conn.prepare("SELECT count(*) FROM \"" + table + "\" WHERE \"" + column +
                               "\" IN ('u-learner2', ?) OR \"" + column + "\" LIKE ?");
      hits->bind_all(demo("learner2"), "%" + demo("learner2") + "%");
      ASSERT_TRUE(hits->step());
      // Only users.id may still hold 'u-learner2', in exactly one row; every other column must
      // show zero hits.
      const bool allowed = table == "users" && column == "id";
      EXPECT_EQ(hits->int64(0), allowed ? 1 : 0) << table << "." << column;
      ++checked;
    }
  }
  // Stops the scan from passing on too few columns, for example if the table query matched nothing
  // at all.
  EXPECT_GT(checked, 50);
  auto user =
      conn.prepare("SELECT display_name, email, avatar_url FROM users WHERE id = 'u-learner2'");
  ASSERT_TRUE(user->step());
  // The kept row is anonymised: a fixed display name, and an email rewritten to end in the
  // @deleted.invalid domain.
  EXPECT_EQ(user->text(0), "Deleted user");
  EXPECT_TRUE(user->text(1).ends_with("@deleted.invalid"));
}

TEST_F(AccountTest, TheLastOwnerOfAWorkspaceCannotDeleteTheAccount) {
  const auto token = server.login(demo("publisher2"));
  const auto r =
      server.request("DELETE", "/api/me", json{{"password", "quillara-demo"}}.dump(), token);
  // publisher2 still solely owns a workspace, so deletion is refused with last_owner and the
  // message names that workspace.
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.json.value("error", ""), "last_owner");
  EXPECT_NE(r.json.value("message", "").find("Harbor"), std::string::npos) << r.body;
  // The refused deletion leaves the session working.
  EXPECT_EQ(server.get("/api/me", token).status, 200);
}

class SearchTest : public AccountTest {
 protected:
  // The query is URL-encoded so quotes, spaces and operator characters reach the server unchanged;
  // the default limit is 60.
  json search(const std::string& token, const std::string& q, int limit = 60) {
    const auto r =
        server.get("/api/search?q=" + url_encode(q) + "&limit=" + std::to_string(limit), token);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json;
  }
  // Collects distinct book ids, so several hits in one book count once.
  static std::set<std::string> books_of(const json& hits) {
    std::set<std::string> out;
    for (const auto& h : hits) {
      out.insert(h["book_id"].get<std::string>());
    }
    return out;
  }
};

TEST_F(SearchTest, FindsOnlyBooksTheCallerMayOpen) {
  const auto learner = server.login(demo("learner"));
  const auto classmate = server.login(demo("learner5"));
  const auto publisher = server.login(demo("publisher"));
  // "gulls": a poem the first learner bought; "tides": in two drafts of the publisher.
  EXPECT_EQ(books_of(search(learner, "gulls")), std::set<std::string>{"bk-harbor-poems"});
  // The classmate has not bought the poem book, so the same word finds nothing for them.
  EXPECT_TRUE(search(classmate, "gulls").empty());
  EXPECT_TRUE(search(learner, "tides").empty());
  EXPECT_EQ(books_of(search(publisher, "tides")),
            (std::set<std::string>{"bk-ocean", "bk-weather"}));
  // Searching without a token is refused with 401.
  EXPECT_EQ(server.get("/api/search?q=light").status, 401);

  // A page hit names its page and marks the match; prefixes match; limits hold.
  const auto hits = search(learner, "refract");
  ASSERT_FALSE(hits.empty());
  bool page_hit = false;
  for (const auto& h : hits) {
    if (h["kind"] == "page") {
      page_hit = true;
      EXPECT_FALSE(h.value("page_id", "").empty());
      EXPECT_NE(h["snippet"].get<std::string>().find("<mark>"), std::string::npos) << h.dump();
    }
  }
  EXPECT_TRUE(page_hit);
  // A limit of 1 returns exactly one hit, and a limit of 1000 still returns at most 100.
  EXPECT_EQ(search(learner, "light", 1).size(), 1u);
  EXPECT_LE(search(learner, "a", 1000).size(), 100u);
  // A query made only of quote, asterisk, colon and parentheses characters must give a 200 with no
  // hits rather than an error; search() itself asserts the 200.
  EXPECT_TRUE(search(learner, "\"*:()").empty());
}

TEST_F(SearchTest, FoldsDiacriticsAndFollowsEdits) {
  const auto learner = server.login(demo("learner"));
  {
    auto conn = database();
    // The component is inserted behind the API, so the search results must follow direct table
    // writes. Its Turkish text must match "calisma" once diacritics are folded, and the uppercase
    // dotted form must match too.
    conn.exec(
        "INSERT INTO components (id, page_id, ord, kind, payload_json) VALUES ('k-test', "
        "'bk-light-c1-p1', 99, 'rich-text', '{\"html\":{\"tr\":\"<p>Düzenli çalışma &amp; "
        "tekrar</p>\"}}')");
  }
  // "duzenli cal" checks that a shortened last word matches as a prefix alongside a full word.
  for (const char* q : {"calisma", "ÇALIŞMA", "duzenli cal"}) {
    const auto hits = search(learner, q);
    ASSERT_FALSE(hits.empty()) << q;
    EXPECT_EQ(hits[0].value("page_id", ""), "bk-light-c1-p1") << q;
  }
  {
    auto conn = database();
    // Replacing the payload must drop the old words from results and make the new word findable by
    // prefix.
    conn.exec(
        "UPDATE components SET payload_json = '{\"html\":{\"en\":\"<p>Zorblax practice</p>\"}}' "
        "WHERE id = 'k-test'");
    // A page title change must show up in the title returned with the hit.
    conn.exec(
        "UPDATE pages SET title_json = '{\"en\":\"Zebra crossings\"}' "
        "WHERE id = 'bk-light-c1-p2'");
  }
  EXPECT_TRUE(search(learner, "calisma").empty());
  EXPECT_FALSE(search(learner, "zorbl").empty());
  EXPECT_EQ(search(learner, "zebra")[0]["title"]["en"], "Zebra crossings");
  {
    auto conn = database();
    conn.exec("DELETE FROM components WHERE id = 'k-test'");
    // Deleting the component and a whole book must remove their hits, so both earlier queries now
    // come back empty.
    conn.exec("DELETE FROM books WHERE id = 'bk-harbor-poems'");
  }
  EXPECT_TRUE(search(learner, "zorbl").empty());
  EXPECT_TRUE(search(learner, "gulls").empty());
}

}  // namespace
}  // namespace quillara::testing
