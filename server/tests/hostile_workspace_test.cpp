// Another workspace's people, as an administrator or a publisher might try to reach them: adding
// them takes their consent, a grant gives one book, proof readers are named, and no reply tells
// whether an address has an account.
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

class WorkspaceTest : public ::testing::Test {
 protected:
  TestServer server = TestServer([](Options& o) { o.dev = true; });

  bool member(const std::string& token, const std::string& email) {
    const auto list = server.get("/api/tenant/users", token);
    EXPECT_EQ(list.status, 200) << list.body;
    for (const auto& m : list.json) {
      if (m.value("email", "") == email) {
        return true;
      }
    }
    return false;
  }

  int book_status(const std::string& token, const std::string& book_id) {
    return server.get("/api/books/" + book_id + "/full", token).status;
  }
};

TEST_F(WorkspaceTest, AnAdministratorInvitesAndOnlyTheInvitedPersonLetsThemselfIn) {
  const auto admin = server.login(demo("admin"));
  const std::string unknown = "nobody.yet@elsewhere.test";
  // Another school's learner, another publisher's owner, an address without an account.
  const json lines = {{{"email", demo("reader1")}, {"role", "learner"}},
                      {{"email", demo("publisher2")}, {"role", "teacher"}},
                      {{"email", unknown}, {"role", "learner"}},
                      {{"email", demo("learner")}, {"role", "learner"}}};
  const auto added = server.post("/api/tenant/users", {{"users", lines}}, admin);
  ASSERT_EQ(added.status, 200) << added.body;
  ASSERT_EQ(added.json.size(), 4u);
  // The three outsiders get the same answer, without a name or a password.
  for (int i = 0; i < 3; ++i) {
    auto row = added.json[i];
    EXPECT_EQ(row["status"], "invited") << row;
    EXPECT_EQ(row.value("display_name", ""), "") << row;
    EXPECT_FALSE(row.contains("temp_password")) << row;
    EXPECT_TRUE(row["linked"].empty()) << row;
  }
  EXPECT_EQ(added.json[3]["status"], "exists");
  for (const auto& email : {demo("reader1"), demo("publisher2"), unknown}) {
    EXPECT_FALSE(member(admin, email)) << email;
  }

  // The learner declines; the publisher accepts; nobody else can answer for them.
  const auto reader = server.login(demo("reader1"));
  const auto owner = server.login(demo("publisher2"));
  const auto offers = server.get("/api/me/invitations", reader);
  ASSERT_EQ(offers.status, 200);
  ASSERT_EQ(offers.json.size(), 1u) << offers.body;
  EXPECT_EQ(offers.json[0]["tenant_name"], "Riverside Academy");
  const std::string reader_offer = offers.json[0]["id"];
  EXPECT_EQ(
      server.post("/api/me/invitations/" + reader_offer + "/accept", json::object(), owner).status,
      404);
  EXPECT_EQ(server.request("DELETE", "/api/me/invitations/" + reader_offer, "", reader).status,
            200);
  EXPECT_TRUE(server.get("/api/me/invitations", reader).json.empty());
  const auto owner_offers = server.get("/api/me/invitations", owner);
  ASSERT_EQ(owner_offers.json.size(), 1u);
  EXPECT_EQ(
      server
          .post("/api/me/invitations/" + owner_offers.json[0]["id"].get<std::string>() + "/accept",
                json::object(), owner)
          .status,
      200);
  EXPECT_FALSE(member(admin, demo("reader1")));
  EXPECT_TRUE(member(admin, demo("publisher2")));

  // The new address joins once its holder chooses a password through the mailed link.
  const auto mail = server.get("/api/dev/outbox?to=" + url_encode(unknown), admin);
  ASSERT_EQ(mail.status, 200);
  ASSERT_EQ(mail.json.size(), 1u) << mail.body;
  const std::string link = mail.json[0]["link"];
  const auto token = link.substr(link.rfind('/') + 1);
  EXPECT_EQ(server.post("/api/auth/login", {{"email", unknown}, {"password", "x"}}).status, 401);
  ASSERT_EQ(server.post("/api/auth/reset", {{"token", token}, {"new_password", "chosen-pass-123"}})
                .status,
            200);
  EXPECT_TRUE(member(admin, unknown));
}

TEST_F(WorkspaceTest, AGrantGivesOneBookToAnyAddressAlikeAndTakingItBackEndsIt) {
  const auto owner = server.login(demo("publisher2"));
  const std::string unknown = "first.reader@elsewhere.test";
  const auto given =
      server.post("/api/publisher/grants",
                  {{"book_id", "bk-harbor-poems"},
                   {"emails", {demo("reader1"), demo("teacher"), unknown, demo("publisher")}}},
                  owner);
  ASSERT_EQ(given.status, 200) << given.body;
  EXPECT_EQ(given.json["granted"].size(), 4u) << given.body;
  for (const char* list : {"created", "not_found", "not_learner", "already"}) {
    EXPECT_TRUE(given.json[list].empty()) << list << given.body;
  }
  // Nobody joined the publisher's workspace, and the list names nobody of another one.
  EXPECT_FALSE(member(owner, unknown));
  const auto grants = server.get("/api/publisher/grants", owner);
  ASSERT_EQ(grants.status, 200);
  EXPECT_EQ(grants.json.size(), 5u) << grants.body;  // and the seeded one
  EXPECT_EQ(grants.body.find("Aiden Brooks"), std::string::npos) << grants.body;

  // The holder reads that book and not the publisher's drafts.
  const auto reader = server.login(demo("reader1"));
  EXPECT_EQ(book_status(reader, "bk-harbor-poems"), 200);
  const auto draft = server.post("/api/content/books", {{"title", "Unfinished verse"}}, owner);
  ASSERT_EQ(draft.status, 201) << draft.body;
  EXPECT_NE(book_status(reader, draft.json["id"]), 200);

  // An account made later for the address reads the book too.
  const auto admin = server.login(demo("admin"));
  ASSERT_EQ(server.post("/api/tenant/users", {{"users", {{{"email", unknown}}}}}, admin).status,
            200);
  auto conn_token = [&] {
    const auto mail = server.get("/api/dev/outbox?to=" + url_encode(unknown), admin);
    const std::string link = mail.json[0]["link"];
    return link.substr(link.rfind('/') + 1);
  }();
  ASSERT_EQ(
      server.post("/api/auth/reset", {{"token", conn_token}, {"new_password", "chosen-pass-123"}})
          .status,
      200);
  const auto newcomer = server.login(unknown, "chosen-pass-123");
  EXPECT_EQ(book_status(newcomer, "bk-harbor-poems"), 200);

  // Taking it back, by the address the list shows, ends the reading.
  EXPECT_EQ(server
                .post("/api/publisher/grants/revoke",
                      {{"book_id", "bk-harbor-poems"}, {"learner_id", demo("reader1")}}, owner)
                .status,
            200);
  EXPECT_NE(book_status(reader, "bk-harbor-poems"), 200);
  EXPECT_EQ(server
                .post("/api/publisher/grants/revoke",
                      {{"book_id", "bk-harbor-poems"}, {"learner_id", demo("reader1")}}, owner)
                .status,
            404);
}

TEST_F(WorkspaceTest, OnlyNamedProofReadersReadDrafts) {
  const auto publisher = server.login(demo("publisher"));
  const auto proof = server.login(demo("learner16"));
  const auto shopper = server.login(demo("shopper"));
  const auto harbor = server.login(demo("publisher2"));
  EXPECT_EQ(book_status(proof, "bk-ocean"), 200);

  // A learner of the second publisher's workspace is not its proof reader.
  const auto draft = server.post("/api/content/books", {{"title", "Secret tides"}}, harbor);
  ASSERT_EQ(draft.status, 201) << draft.body;
  EXPECT_NE(book_status(shopper, draft.json["id"]), 200);
  const auto found = server.get("/api/search?q=secret", shopper);
  ASSERT_EQ(found.status, 200);
  EXPECT_EQ(found.body.find(draft.json["id"].get<std::string>()), std::string::npos);

  // The owner takes the mark away and gives it back; an editor may not; a non-learner is 404.
  const auto off = server.post("/api/tenant/users/u-learner16/proof-reader",
                               {{"proof_reader", false}}, publisher);
  ASSERT_EQ(off.status, 200) << off.body;
  EXPECT_NE(book_status(proof, "bk-ocean"), 200);
  EXPECT_EQ(server
                .post("/api/tenant/users/u-learner16/proof-reader", {{"proof_reader", true}},
                      server.login(demo("editor")))
                .status,
            403);
  EXPECT_EQ(
      server.post("/api/tenant/users/u-editor/proof-reader", {{"proof_reader", true}}, publisher)
          .status,
      404);
  ASSERT_EQ(
      server.post("/api/tenant/users/u-learner16/proof-reader", {{"proof_reader", true}}, publisher)
          .status,
      200);
  EXPECT_EQ(book_status(proof, "bk-ocean"), 200);
}

TEST_F(WorkspaceTest, EnrollingIntoAnUnknownBookIsNotFound) {
  const auto admin = server.login(demo("admin"));
  const auto r = server.post("/api/tenant/enrollments",
                             {{"book_id", "bk-nope"}, {"learner_ids", {"u-learner"}}}, admin);
  EXPECT_EQ(r.status, 404) << r.body;
}

TEST_F(WorkspaceTest, AParentsLinkFormTellsNothingAboutTheAddress) {
  const auto parent = server.login(demo("parent"));
  // A learner, a teacher, nobody, the parent: one answer, no id, no name.
  for (const auto& email :
       {demo("learner5"), demo("teacher"), std::string("nobody@nowhere.test"), demo("parent")}) {
    const auto r = server.post("/api/me/children", {{"child_email", email}}, parent);
    EXPECT_EQ(r.status, 202) << email;
    EXPECT_EQ(r.json, json({{"status", "pending"}})) << email << r.body;
  }
  // Only the learner ever sees a request.
  EXPECT_EQ(server.get("/api/me/link-requests", server.login(demo("learner5"))).json.size(), 1u);
}

TEST_F(WorkspaceTest, ThePublicBrandingCarriesOnlyWhatTheSignInPageDraws) {
  const auto r = server.get(std::string("/api/tenants/by-slug/inkwell/branding"));
  ASSERT_EQ(r.status, 200) << r.body;
  for (const char* key : {"plan", "data_region", "consent_dpa"}) {
    EXPECT_FALSE(r.json.contains(key)) << key;
  }
  EXPECT_EQ(r.json["slug"], "inkwell");
}

}  // namespace
}  // namespace quillara::testing
