// Licences, grants and a workspace's people: the rules on their own, then against the server —
// who may hand out which role, adding many at once, resetting, seat limits, and taking a book
// back without losing the learner's work.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/people_rules.hpp"
#include "db/database.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

TEST(PeopleRules, LicenceStateAndFreeSeats) {
  const std::string now = "2026-06-01T00:00:00Z";
  const struct {
    std::string status, from, until;
    int used, total;
    LicenseState state;
    int left;
  } cases[] = {
      {"active", "2026-01-01T00:00:00Z", "2026-12-31T00:00:00Z", 10, 40, LicenseState::kActive, 30},
      {"active", "2026-01-01T00:00:00Z", "2026-12-31T00:00:00Z", 45, 40, LicenseState::kActive, 0},
      // Stored as active but past its end.
      {"active", "2025-01-01T00:00:00Z", "2026-05-31T00:00:00Z", 0, 40, LicenseState::kExpired, 0},
      // Not yet begun: shown as active, but no enrolments yet.
      {"active", "2026-07-01T00:00:00Z", "2026-12-31T00:00:00Z", 0, 40, LicenseState::kActive, 0},
      {"paused", "2026-01-01T00:00:00Z", "2026-12-31T00:00:00Z", 0, 40, LicenseState::kPaused, 0},
      {"expired", "2026-01-01T00:00:00Z", "2026-12-31T00:00:00Z", 0, 40, LicenseState::kExpired, 0},
      {"archived", "2026-01-01T00:00:00Z", "2026-12-31T00:00:00Z", 0, 40, LicenseState::kPaused, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(license_state(c.status, c.until, now), c.state) << c.status << " " << c.until;
    EXPECT_EQ(seats_left(c.status, c.from, c.until, now, c.used, c.total), c.left)
        << c.status << " " << c.from;
  }
}

TEST(PeopleRules, NoListHandsOutARoleAboveTheAdministrators) {
  EXPECT_TRUE(may_hand_out(Role::kPublisherOwner, Role::kPublisherEditor));
  EXPECT_FALSE(may_hand_out(Role::kPublisherOwner, Role::kSchoolAdmin));
  EXPECT_FALSE(may_hand_out(Role::kSchoolAdmin, Role::kPublisherOwner));
  EXPECT_TRUE(may_hand_out(Role::kSchoolAdmin, Role::kParent));
  for (const auto role : {Role::kPublisherEditor, Role::kTeacher, Role::kLearner, Role::kParent}) {
    EXPECT_TRUE(roles_to_hand_out(role).empty()) << role_name(role);
  }
  for (const auto admin : {Role::kPublisherOwner, Role::kSchoolAdmin}) {
    for (const auto role : roles_to_hand_out(admin)) {
      EXPECT_NE(role, Role::kSuperAdmin);
    }
  }
}

class PeopleTest : public ::testing::Test {
 protected:
  TestServer server;
  std::string admin = server.login(demo("admin"));
  std::string owner2 = server.login(demo("publisher2"));

  static json person(const std::string& email, const std::string& role,
                     const json& learners = json::array()) {
    return {
        {"email", email}, {"display_name", "New " + role}, {"role", role}, {"learners", learners}};
  }
  Response add(const json& users, const std::string& token) {
    return server.post("/api/tenant/users", {{"users", users}}, token);
  }
  std::set<std::string> member_emails(const std::string& token) {
    std::set<std::string> out;
    for (const auto& m : server.get("/api/tenant/users", token).json) {
      out.insert(m["email"].get<std::string>());
    }
    return out;
  }
};

TEST_F(PeopleTest, RoleEscalationAndForeignLinksAreRefusedAndAddNothing) {
  const struct {
    std::string who;
    json users;
    int status;
  } cases[] = {
      {"editor", json::array({person("e1@new.test", "publisher_owner")}), 403},
      {"teacher", json::array({person("t1@new.test", "learner")}), 403},
      {"learner", json::array({person("l1@new.test", "learner")}), 403},
      {"admin", json::array({person("a1@new.test", "publisher_owner")}), 403},
      {"admin", json::array({person("a2@new.test", "super_admin")}), 403},
      {"publisher", json::array({person("p1@new.test", "school_admin")}), 403},
      // A learner of another workspace, even in the same request as an allowed line.
      {"admin",
       json::array({person("a3@new.test", "learner"),
                    person("a4@new.test", "parent", {"publisher2@demo.quillara.test"})}),
       403},
      {"admin", json::array({person("a5@new.test", "parent", {"nobody@new.test"})}), 403},
      {"admin", json::array({person("not an address", "learner")}), 400},
      {"admin", json::array({person("a6@new.test", "learner", {demo("learner")})}), 400},
  };
  for (const auto& c : cases) {
    const auto r = add(c.users, server.login(demo(c.who)));
    EXPECT_EQ(r.status, c.status) << c.who << " " << c.users.dump() << " " << r.body;
  }
  const auto members = member_emails(admin);
  for (const auto* email : {"a1@new.test", "a3@new.test", "a4@new.test", "a5@new.test"}) {
    EXPECT_FALSE(members.contains(email)) << email;
  }
  // A workspace administrator asking for another workspace's people.
  EXPECT_EQ(server.get("/api/tenant/users?tenant_id=t-inkwell", admin).status, 403);
}

// Nobody joins without consent: new addresses and other workspaces' accounts are invited alike.
TEST_F(PeopleTest, FiveHundredInOneRequestAreInvitedOrKnown) {
  json users = json::array();
  for (int i = 0; i < 496; ++i) {
    users.push_back({{"email", "Bulk" + std::to_string(i) + "@New.test"},
                     {"display_name", "Bulk " + std::to_string(i)}});
  }
  users.push_back(person(demo("publisher2"), "learner"));  // an account of another workspace
  users.push_back(person(demo("learner"), "learner"));     // already a member
  users.push_back(person(demo("multi"), "learner"));       // teaches here already
  users.push_back(person("parent500@new.test", "parent", {demo("learner3"), demo("learner2")}));
  ASSERT_EQ(users.size(), 500u);
  const auto r = add(users, admin);
  ASSERT_EQ(r.status, 200) << r.body.substr(0, 400);
  ASSERT_EQ(r.json.size(), 500u);
  for (int i = 0; i < 497; ++i) {
    const auto& row = r.json[i];
    EXPECT_EQ(row["status"], "invited");
    EXPECT_EQ(row["role"], "learner");
    EXPECT_FALSE(row.contains("temp_password"));
  }
  EXPECT_EQ(r.json[7]["email"], "bulk7@new.test");
  EXPECT_EQ(r.json[497]["status"], "exists");
  EXPECT_EQ(r.json[498]["status"], "exists");  // multi@ teaches at this school already
  EXPECT_EQ(r.json[499]["status"], "invited");

  // Invited people are not members until they accept; the parent follows the two learners then.
  const auto members = member_emails(admin);
  EXPECT_FALSE(members.contains("bulk7@new.test"));
  EXPECT_FALSE(members.contains(demo("publisher2")));
  for (const auto& m : server.get("/api/tenant/users", admin).json) {
    if (m["email"] == demo("multi")) {
      EXPECT_FALSE(m["only_here"]);
    }
  }
  json too_many = json::array();
  for (int i = 0; i < 501; ++i) {
    too_many.push_back({{"email", "over" + std::to_string(i) + "@new.test"}});
  }
  EXPECT_EQ(add(too_many, admin).status, 400);
}

TEST_F(PeopleTest, ResettingEndsTheMembersSessions) {
  const auto learner = server.login(demo("learner3"));
  const auto r = server.post("/api/tenant/users/u-learner3/reset-password", json::object(), admin);
  ASSERT_EQ(r.status, 200) << r.body;
  const auto password = r.json["temp_password"].get<std::string>();
  EXPECT_GE(password.size(), 12u);
  EXPECT_EQ(server.get("/api/me/enrollments", learner).status, 401);
  EXPECT_NE(
      server.post("/api/auth/login", {{"email", demo("learner3")}, {"password", "quillara-demo"}})
          .status,
      200);
  server.login(demo("learner3"), password);

  // Not one's own account, not a member elsewhere, not another workspace's member.
  EXPECT_EQ(server.post("/api/tenant/users/u-admin/reset-password", json::object(), admin).status,
            400);
  EXPECT_EQ(server.post("/api/tenant/users/u-multi/reset-password", json::object(), admin).status,
            403);
  EXPECT_EQ(
      server.post("/api/tenant/users/u-publisher2/reset-password", json::object(), admin).status,
      404);
  EXPECT_EQ(server
                .post("/api/tenant/users/u-learner4/reset-password", json::object(),
                      server.login(demo("teacher")))
                .status,
            403);
}

TEST_F(PeopleTest, ASchoolEnrolsNoMoreLearnersThanItsSeats) {
  // The light book's licence has 40 seats; the school's learners already use some of them.
  const auto licences = server.get("/api/publisher/licenses", server.login(demo("publisher")));
  ASSERT_EQ(licences.status, 200) << licences.body;
  int used = -1;
  for (const auto& l : licences.json) {
    if (l["id"] == "lic-riverside-light") {
      used = l["seats_used"].get<int>();
      EXPECT_EQ(l["seats_total"], 40);
    }
  }
  ASSERT_GT(used, 0);
  ASSERT_LT(used, 40);
  const int left = 40 - used;
  json users = json::array();
  for (int i = 0; i <= left; ++i) {
    users.push_back({{"email", "seat" + std::to_string(i) + "@new.test"}});
  }
  const auto added = add(users, admin);
  ASSERT_EQ(added.status, 200) << added.body;
  {
    // They accept (as choosing their password through the mailed link does).
    db::Connection conn(server.data_dir() / "data" / "quillara.db");
    conn.exec(
        "INSERT INTO memberships (user_id, tenant_id, role, since) SELECT user_id, tenant_id, "
        "role, created_at FROM invitations; DELETE FROM invitations;");
  }
  std::vector<std::string> ids;
  for (const auto& m : server.get("/api/tenant/users", admin).json) {
    if (m["email"].get<std::string>().starts_with("seat")) {
      ids.push_back(m["user_id"]);
    }
  }
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(left + 1));
  const auto enrol = [&](const std::string& book, const std::vector<std::string>& learners) {
    return server.post("/api/tenant/enrollments", {{"book_id", book}, {"learner_ids", learners}},
                       admin);
  };
  // One learner too many is refused whole: nobody of the request is enrolled.
  EXPECT_EQ(enrol("bk-light", ids).status, 409);
  const std::vector<std::string> first(ids.begin(), ids.begin() + left);
  const auto ok = enrol("bk-light", first);
  ASSERT_EQ(ok.status, 200) << ok.body;
  EXPECT_EQ(ok.json["seats_used"], 40);
  EXPECT_EQ(enrol("bk-light", {ids.back()}).status, 409);
  EXPECT_EQ(enrol("bk-light", {ids.front()}).json["already"], 1);  // no new seat needed
  // The ocean book's licence has ended; the poems' licence is paused.
  EXPECT_EQ(enrol("bk-ocean", {ids.back()}).status, 409);
  EXPECT_EQ(enrol("bk-harbor-poems", {ids.back()}).status, 409);
  // Only the school's own learners, only by its administrator.
  EXPECT_EQ(enrol("bk-numbers", {"u-publisher2"}).status, 403);
  EXPECT_EQ(server
                .post("/api/tenant/enrollments",
                      {{"book_id", "bk-numbers"}, {"learner_ids", {ids.back()}}},
                      server.login(demo("teacher")))
                .status,
            403);
}

TEST_F(PeopleTest, TakingABookBackKeepsTheLearnersWork) {
  const auto learner2 = server.login(demo("learner2"));
  const auto has_poems = [&] {
    const auto enrolments = server.get("/api/me/enrollments", learner2).json;
    return std::ranges::any_of(enrolments,
                               [](const json& e) { return e["book_id"] == "bk-harbor-poems"; });
  };
  ASSERT_FALSE(has_poems());
  const auto give = [&](const json& emails) {
    return server.post("/api/publisher/grants",
                       {{"book_id", "bk-harbor-poems"}, {"emails", emails}}, owner2);
  };
  const auto g = give({demo("learner2"), demo("learner"), demo("teacher"), "fresh@new.test"});
  ASSERT_EQ(g.status, 200) << g.body;
  // Every address alike: the answer tells nothing about who has an account, or what kind.
  EXPECT_EQ(g.json["granted"], json({demo("learner2"), demo("teacher"), "fresh@new.test"}));
  EXPECT_EQ(g.json["already"], json({demo("learner")}));
  EXPECT_TRUE(g.json["not_learner"].empty());
  EXPECT_TRUE(g.json["created"].empty());
  ASSERT_TRUE(has_poems());

  const std::string question = "bk-harbor-poems-c1-p1-k2";
  const auto answered = server.post(
      "/api/me/answers",
      {{"book_id", "bk-harbor-poems"},
       {"component_id", question},
       {"chosen", {{"index", choice_for(server, learner2, "bk-harbor-poems", question, true)}}}},
      learner2);
  ASSERT_EQ(answered.status, 201) << answered.body;
  EXPECT_EQ(server.get("/api/publisher/grants", server.login(demo("publisher2"))).json.size(), 4u);
  const auto revoke = [&](const std::string& token) {
    return server.post("/api/publisher/grants/revoke",
                       {{"book_id", "bk-harbor-poems"}, {"learner_id", "u-learner2"}}, token);
  };
  // Not the other publisher's owner (the book is not theirs), not an editor.
  EXPECT_EQ(revoke(server.login(demo("publisher"))).status, 404);
  EXPECT_EQ(revoke(server.login(demo("editor"))).status, 403);
  EXPECT_EQ(give({demo("learner3")}).status, 200);
  const auto answers_before = server.get("/api/me/answers?book_id=bk-harbor-poems", learner2).json;
  ASSERT_EQ(answers_before.size(), 1u);
  EXPECT_EQ(revoke(owner2).status, 200);
  EXPECT_FALSE(has_poems());
  EXPECT_NE(server.get("/api/books/bk-harbor-poems/full", learner2).status, 200);
  EXPECT_EQ(server.get("/api/me/answers?book_id=bk-harbor-poems", learner2).json, answers_before);
  EXPECT_EQ(revoke(owner2).status, 404);
  EXPECT_EQ(give({demo("learner2")}).json["granted"], json({demo("learner2")}));
  EXPECT_TRUE(has_poems());
  // A book of another publisher cannot be given.
  EXPECT_EQ(server
                .post("/api/publisher/grants",
                      {{"book_id", "bk-light"}, {"emails", {demo("learner2")}}}, owner2)
                .status,
            404);
}

// A write judges who may make it before it judges the body's fields: somebody without the right
// learns nothing from a malformed request, and the right caller gets the field's message.
TEST_F(PeopleTest, TheCallersRightIsJudgedBeforeTheBody) {
  const struct {
    const char* path;
    const char* body;
    const char* outsider;  // refused with 403 whatever the body says
    const char* insider;   // told what is wrong with the body
    const char* message;
  } cases[] = {
      {"/api/tenant/users", R"({"users":"everyone"})", "learner", "admin",
       "Field 'users' must be a non-empty list."},
      {"/api/tenant/enrollments", R"({"book_id":"bk-ocean","learner_ids":[]})", "publisher",
       "admin", "Field 'learner_ids' must be a non-empty list."},
      {"/api/publisher/grants", R"({"book_id":"bk-harbor-poems","emails":["nobody"]})", "editor",
       "publisher2", "Not e-mail addresses: nobody"},
      {"/api/publisher/grants/revoke", R"({"book_id":"bk-harbor-poems"})", "editor", "publisher2",
       "Field 'learner_id' is required."},
  };
  for (const auto& c : cases) {
    const auto refused = server.request("POST", c.path, c.body, server.login(demo(c.outsider)));
    EXPECT_EQ(refused.status, 403) << c.path << " " << refused.body;
    const auto judged = server.request("POST", c.path, c.body, server.login(demo(c.insider)));
    EXPECT_EQ(judged.status, 400) << c.path << " " << judged.body;
    EXPECT_EQ(judged.json.value("message", ""), c.message) << c.path;
  }
}

}  // namespace
}  // namespace quillara::testing
