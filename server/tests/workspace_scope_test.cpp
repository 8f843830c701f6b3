// Calls about one workspace name it, and are answered for that workspace alone: the studio's
// lists and new books, a school's classes and learners, and who may dress a workspace.
#include <gtest/gtest.h>

#include <set>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

// One TestServer is shared by every test in the suite: it is created before the first test and
// deleted after the last. Whatever state it keeps, such as the books and classes created below, is
// seen by later tests, so no test here relies on totals another may change.
class WorkspaceScope : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new TestServer(); }
  static void TearDownTestSuite() {
    delete server_;
    // Clearing the pointer keeps a later suite from reaching the deleted server.
    server_ = nullptr;
  }
  static TestServer* server_;

  // Collects one field from each item of a JSON array into a set, so comparisons ignore order and
  // duplicates. An item without the field adds "". For example,
  // [{tenant_id:"t-inkwell"},{tenant_id:"t-inkwell"}] gives {"t-inkwell"}.
  static std::set<std::string> field_of(const json& list, const char* field) {
    std::set<std::string> out;
    for (const auto& item : list) {
      out.insert(item.value(field, ""));
    }
    return out;
  }
};

// The static member needs this definition outside the class.
TestServer* WorkspaceScope::server_ = nullptr;

// A publisher's owners and editors dress it; a school's administrators dress theirs.
TEST_F(WorkspaceScope, WhoMaySaveTheBranding) {
  // Each row gives the user, the workspace named in the query and the expected status.
  struct Case {
    const char* who;
    const char* workspace;
    int status;
  };
  // multi may brand Inkwell, where it edits, but not Riverside, where it only teaches, so teaching
  // is not enough. publisher2 is refused at Inkwell. An unknown workspace gives 404 rather than
  // 403, even for an editor.
  const Case cases[] = {
      {"publisher", "t-inkwell", 200},  {"editor", "t-inkwell", 200},
      {"multi", "t-inkwell", 200},      {"publisher2", "t-inkwell", 403},
      {"teacher", "t-inkwell", 403},    {"learner", "t-inkwell", 403},
      {"admin", "t-riverside", 200},    {"teacher", "t-riverside", 403},
      {"multi", "t-riverside", 403},    {"parent", "t-riverside", 403},
      {"editor", "t-no-such-one", 404},
  };
  for (const auto& c : cases) {
    // Each case logs in afresh and sends only brand_color.
    const auto r =
        server_->request("PATCH", std::string("/api/tenant/branding?tenant_id=") + c.workspace,
                         R"({"brand_color":"#204060"})", server_->login(demo(c.who)));
    EXPECT_EQ(r.status, c.status) << c.who << " in " << c.workspace << ": " << r.body;
    // A refusal must carry the "forbidden" code and a readable message.
    if (r.status == 403) {
      EXPECT_EQ(r.json["error"], "forbidden") << c.who;
      EXPECT_FALSE(r.json.value("message", "").empty()) << c.who;
    }
  }
  // The branding page uploads the logo: an editor may.
  const auto logo = server_->post("/api/media/upload",
                                  {{"purpose", "logo"},
                                   {"filename", "l.png"},
                                   {"content_type", "image/png"},
                                   {"data_base64", "iVBORw0KGgo="}},
                                  server_->login(demo("editor")));
  EXPECT_EQ(logo.status, 201) << logo.body;
}

// multi@ edits books at Inkwell and teaches at Riverside.
TEST_F(WorkspaceScope, TheStudioListsAndCreatesInTheWorkspaceItNames) {
  const auto multi = server_->login(demo("multi"));

  const auto own = server_->get("/api/books?tenant_id=t-inkwell", multi);
  ASSERT_EQ(own.status, 200) << own.body;
  // Comparing with a one-element set checks two things at once: the list is not empty, and no book
  // from another workspace slipped in.
  EXPECT_EQ(field_of(own.json, "tenant_id"), std::set<std::string>{"t-inkwell"});
  EXPECT_TRUE(field_of(own.json, "id").contains("bk-ocean")) << "drafts are listed";

  // Riverside is refused even though multi teaches there: studio lists and publisher reports need
  // a publishing role in the workspace named.
  for (const char* path : {"/api/books?tenant_id=t-riverside", "/api/books?tenant_id=t-harbor",
                           "/api/publisher/analytics?tenant_id=t-riverside",
                           "/api/publisher/ai-usage?tenant_id=t-harbor"}) {
    EXPECT_EQ(server_->get(path, multi).status, 403) << path;
  }
  EXPECT_EQ(server_->get("/api/publisher/analytics?tenant_id=t-inkwell", multi).status, 200);

  const json title = {{"title", {{"en", "Tides"}}}};
  EXPECT_EQ(server_->post("/api/content/books?tenant_id=t-riverside", title, multi).status, 403);
  // A book created with tenant_id in the query belongs to that workspace, as its tenant_id in the
  // reply shows.
  const auto made = server_->post("/api/content/books?tenant_id=t-inkwell", title, multi);
  ASSERT_EQ(made.status, 201) << made.body;
  EXPECT_EQ(made.json["tenant_id"], "t-inkwell");
}

// teacher4@ teaches class 10R at Riverside and a biology class at Northgate.
TEST_F(WorkspaceScope, ATeacherOfTwoSchoolsWorksInTheSchoolNamed) {
  const auto teacher = server_->login(demo("teacher4"));
  // A failed status is recorded but the lambda still returns the ids, so later expectations also
  // run.
  const auto classes = [&](const std::string& query) {
    const auto r = server_->get("/api/classes" + query, teacher);
    EXPECT_EQ(r.status, 200) << query << ": " << r.body;
    return field_of(r.json, "id");
  };
  // With no tenant_id, the classes of both schools are listed together.
  EXPECT_EQ(classes(""), (std::set<std::string>{"c-10r", "c-ng-bio"}));
  EXPECT_EQ(classes("?tenant_id=t-riverside"), std::set<std::string>{"c-10r"});
  EXPECT_EQ(classes("?tenant_id=t-northgate"), std::set<std::string>{"c-ng-bio"});
  // Naming a workspace the teacher has no class in is refused, not answered with an empty list.
  EXPECT_EQ(server_->get("/api/classes?tenant_id=t-inkwell", teacher).status, 403);

  const auto learners = server_->get("/api/school/learners?tenant_id=t-northgate", teacher);
  ASSERT_EQ(learners.status, 200) << learners.body;
  ASSERT_FALSE(learners.json.empty());
  // rfind from position 0 is a prefix test: every Northgate learner id must start with "u-reader".
  for (const auto& id : field_of(learners.json, "id")) {
    EXPECT_EQ(id.rfind("u-reader", 0), 0u) << id << " is no Northgate learner";
  }

  const json club = {{"name", "Chess club"}};
  // A teacher in two schools must name one when creating a class. The workspace may come from the
  // query or from the body, as the next two calls show.
  const auto unnamed = server_->post("/api/classes", club, teacher);
  EXPECT_EQ(unnamed.status, 400);
  EXPECT_EQ(unnamed.json["error"], "tenant_required");
  const auto named = server_->post("/api/classes?tenant_id=t-northgate", club, teacher);
  ASSERT_EQ(named.status, 201) << named.body;
  EXPECT_EQ(named.json["tenant_id"], "t-northgate");
  const auto in_body =
      server_->post("/api/classes", {{"name", "Debating"}, {"tenant_id", "t-riverside"}}, teacher);
  ASSERT_EQ(in_body.status, 201) << in_body.body;
  EXPECT_EQ(in_body.json["tenant_id"], "t-riverside");
  // Naming a school where the teacher has no class is refused.
  EXPECT_EQ(server_->post("/api/classes?tenant_id=t-harbor", club, teacher).status, 403);

  const json quiz = {{"title", "Cells"},
                     {"questions",
                      {{{"prompt", "Which part holds the DNA?"},
                        {"choices", {"Nucleus", "Wall"}},
                        {"correct", 0}}}}};
  // A live quiz cannot be started in a publisher's workspace.
  EXPECT_EQ(server_->post("/api/live-quiz?tenant_id=t-inkwell", quiz, teacher).status, 403);
}

}  // namespace
}  // namespace quillara::testing
