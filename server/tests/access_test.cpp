// Every endpoint walked with every role: who may read and change what.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

// Callers, in the column order of the table below. "other_publisher" owns a second publisher.
constexpr std::array<const char*, 10> kCallers{"anonymous", "super",     "publisher", "editor",
                                               "admin",     "teacher",   "learner",   "parent",
                                               "coach",     "publisher2"};

// One request and the status expected for each caller, indexed like kCallers.
struct Case {
  const char* method;
  const char* path;
  const char* body;
  std::array<int, 10> expected;
};

// An answer on a bk-light component; the table expects 201 from every signed-in caller except
// publisher2, who cannot read bk-light and gets 403.
const std::string kAnswer =
    R"({"book_id":"bk-light","component_id":"bk-light-c1-p2-k3","correct":true,"chosen":{"index":1}})";
// Also on bk-light, so publisher2 again gets 403 while the others get 201.
const std::string kBookmark = R"({"book_id":"bk-light","page_id":"bk-light-c1-p2"})";
// The chat stream answers 200 to every signed-in caller and 401 to the anonymous one.
const std::string kChat = R"({"agent":"tutor","messages":[{"role":"user","content":"Why?"}]})";
// A logo upload, expected to pass for super, publisher, editor, admin and publisher2 and to be
// refused for teacher, learner, parent and coach.
const std::string kLogo =
    R"({"purpose":"logo","filename":"l.png","content_type":"image/png","data_base64":"iVBORw0KGgo="})";

// anonymous, super, publisher, editor, admin, teacher, learner, parent, coach, publisher2
const Case kCases[] = {
    {"GET", "/api/me", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"GET", "/api/me/enrollments", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"GET", "/api/me/answers", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"GET", "/api/me/mastery", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"GET", "/api/me/perfect-units", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"GET", "/api/me/retention", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"GET", "/api/books", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    // A workspace's own book list is the studio's: its owners and editors only.
    {"GET",
     "/api/books?tenant_id=t-inkwell",
     "",
     {401, 200, 200, 200, 403, 403, 403, 403, 403, 403}},
    // Published and enrolled through the school.
    {"GET", "/api/books/bk-light/full", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 403}},
    // A draft: its publisher only.
    {"GET", "/api/books/bk-ocean/full", "", {401, 200, 200, 200, 403, 403, 403, 403, 403, 403}},
    // Another publisher's book, licensed to learner@ alone (and so seen by their parent).
    {"GET",
     "/api/books/bk-harbor-poems/full",
     "",
     {401, 200, 403, 403, 403, 403, 200, 200, 403, 200}},
    {"GET", "/api/books/no-such-book/full", "", {401, 404, 404, 404, 404, 404, 404, 404, 404, 404}},
    {"POST",
     "/api/me/answers",
     kAnswer.c_str(),
     {401, 201, 201, 201, 201, 201, 201, 201, 201, 403}},
    {"GET", "/api/assignments", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"GET", "/api/me/submissions", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    // Only learners of class 7A hand in its work; learner@ has answered its questions.
    {"POST",
     "/api/assignments/a-7a-rays/submit",
     "{}",
     {401, 403, 403, 403, 403, 403, 201, 403, 403, 403}},
    {"POST",
     "/api/assignments/no-such-assignment/submit",
     "{}",
     {401, 404, 404, 404, 404, 404, 404, 404, 404, 404}},
    // Teaching: teachers and school administrators only; a teacher's classes are their own
    // (c-7a is teacher@'s, c-7b teacher2@'s), a school administrator's all of the school.
    {"GET", "/api/classes", "", {401, 403, 403, 403, 200, 200, 403, 403, 403, 403}},
    {"POST",
     "/api/classes",
     R"({"name":"Chess club"})",
     {401, 403, 403, 403, 201, 201, 403, 403, 403, 403}},
    {"GET", "/api/classes/c-7a", "", {401, 403, 403, 403, 200, 200, 403, 403, 403, 403}},
    {"GET", "/api/classes/c-7b", "", {401, 403, 403, 403, 200, 403, 403, 403, 403, 403}},
    {"GET", "/api/classes/no-such-class", "", {401, 403, 403, 403, 404, 404, 403, 403, 403, 403}},
    {"GET", "/api/classes/c-7a/stats", "", {401, 403, 403, 403, 200, 200, 403, 403, 403, 403}},
    {"GET", "/api/classes/c-7b/stats", "", {401, 403, 403, 403, 200, 403, 403, 403, 403, 403}},
    {"GET", "/api/classes/c-7a/progress", "", {401, 403, 403, 403, 200, 200, 403, 403, 403, 403}},
    {"GET", "/api/classes/c-7b/progress", "", {401, 403, 403, 403, 200, 403, 403, 403, 403, 403}},
    // learner6@ is in 7B already: adding again changes nothing.
    {"POST",
     "/api/classes/c-7b/members",
     R"({"learner_ids":["u-learner6"]})",
     {401, 403, 403, 403, 200, 403, 403, 403, 403, 403}},
    {"POST",
     "/api/classes/c-7a/members",
     R"({"learner_ids":["u-teacher2"]})",
     {401, 403, 403, 403, 400, 400, 403, 403, 403, 403}},
    {"DELETE",
     "/api/classes/c-7b/members/u-nobody",
     "",
     {401, 403, 403, 403, 200, 403, 403, 403, 403, 403}},
    {"DELETE",
     "/api/classes/no-such-class",
     "",
     {401, 403, 403, 403, 404, 404, 403, 403, 403, 403}},
    {"GET", "/api/school/learners", "", {401, 403, 403, 403, 200, 200, 403, 403, 403, 403}},
    {"GET",
     "/api/analytics/weak-topics?class_id=c-7a",
     "",
     {401, 403, 403, 403, 200, 200, 403, 403, 403, 403}},
    {"GET",
     "/api/analytics/weak-topics?class_id=c-7b",
     "",
     {401, 403, 403, 403, 200, 403, 403, 403, 403, 403}},
    {"POST",
     "/api/assignments",
     R"({"class_id":"c-8a","book_id":"bk-light","title":"T","due_at":"2030-01-01T00:00:00Z"})",
     {401, 403, 403, 403, 201, 201, 403, 403, 403, 403}},
    // The class is checked before the book, which the school cannot use here.
    {"POST",
     "/api/assignments",
     R"({"class_id":"c-7b","book_id":"bk-ocean","title":"T","due_at":"2030-01-01T00:00:00Z"})",
     {401, 403, 403, 403, 400, 403, 403, 403, 403, 403}},
    {"DELETE",
     "/api/assignments/no-such-assignment",
     "",
     {401, 403, 403, 403, 404, 404, 403, 403, 403, 403}},
    {"GET",
     "/api/assignments/a-7a-rays/submissions",
     "",
     {401, 403, 403, 403, 200, 200, 403, 403, 403, 403}},
    {"GET",
     "/api/assignments/a-7b-light/submissions",
     "",
     {401, 403, 403, 403, 200, 403, 403, 403, 403, 403}},
    {"PATCH",
     "/api/submissions/sb-demo-percent/grade",
     R"({"score":70,"teacher_note":"Check question 3."})",
     {401, 403, 403, 403, 200, 200, 403, 403, 403, 403}},
    {"PATCH",
     "/api/submissions/sb-nobody/grade",
     R"({"score":70})",
     {401, 403, 403, 403, 404, 404, 403, 403, 403, 403}},
    {"GET", "/api/me/notes", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    // A note needs a book the caller may read, like a bookmark.
    {"POST",
     "/api/me/notes",
     R"({"book_id":"bk-harbor-poems","page_id":"bk-harbor-poems-c1-p1","text":"Rhymes"})",
     {401, 201, 403, 403, 403, 403, 201, 201, 403, 201}},
    {"PATCH",
     "/api/me/notes/nt-nobody",
     R"({"color":"blue"})",
     {401, 404, 404, 404, 404, 404, 404, 404, 404, 404}},
    {"POST",
     "/api/ai/chat/stream",
     kChat.c_str(),
     {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"GET", "/api/me/bookmarks", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"POST",
     "/api/me/bookmarks",
     kBookmark.c_str(),
     {401, 201, 201, 201, 201, 201, 201, 201, 201, 403}},
    {"DELETE",
     "/api/me/bookmarks/bm-nobody",
     "",
     {401, 404, 404, 404, 404, 404, 404, 404, 404, 404}},
    {"GET",
     "/api/tenant/branding?tenant_id=t-riverside",
     "",
     {401, 200, 403, 403, 200, 200, 200, 200, 200, 403}},
    {"GET",
     "/api/tenant/branding?tenant_id=t-inkwell",
     "",
     {401, 200, 200, 200, 403, 403, 403, 403, 403, 403}},
    // A publisher's owners and editors dress it, a school's administrators theirs.
    {"PATCH",
     "/api/tenant/branding?tenant_id=t-inkwell",
     R"({"brand_color":"#123456"})",
     {401, 200, 200, 200, 403, 403, 403, 403, 403, 403}},
    {"PATCH",
     "/api/tenant/branding",
     R"({"brand_color":"#123456"})",
     {401, 403, 200, 200, 200, 403, 403, 403, 403, 200}},
    {"POST",
     "/api/media/upload",
     kLogo.c_str(),
     {401, 201, 201, 201, 201, 403, 403, 403, 403, 201}},
    {"GET",
     "/api/media/file/books/bk-light/tone.wav",
     "",
     {401, 200, 200, 200, 200, 200, 200, 200, 200, 403}},
    {"GET",
     "/api/media/file/public/covers/light.svg",
     "",
     {200, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"GET", "/api/notifications?limit=50", "", {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"POST",
     "/api/notifications/mark-all-read",
     "{}",
     {401, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    // learner@'s own notification: nobody else can touch it.
    {"POST",
     "/api/notifications/n-review/read",
     "{}",
     {401, 404, 404, 404, 404, 404, 200, 404, 404, 404}},
    {"GET", "/api/public/marketplace", "", {200, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"GET",
     "/api/public/marketplace/bk-ocean",
     "",
     {404, 404, 404, 404, 404, 404, 404, 404, 404, 404}},
    {"GET",
     "/api/tenants/by-slug/inkwell/branding",
     "",
     {200, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"GET", "/api/app/releases", "", {200, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
};

// One TestServer is created for the whole suite and callers sign in once, so writes made by one
// test stay visible to the tests after it.
class AccessTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TestServer();
    // Starts at 1: the anonymous caller never signs in.
    for (std::size_t i = 1; i < kCallers.size(); ++i) {
      tokens_[i] = server_->login(demo(kCallers[i]));
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static TestServer* server_;
  static std::array<std::string, kCallers.size()> tokens_;
};

// Definitions for the suite's static members.
TestServer* AccessTable::server_ = nullptr;
std::array<std::string, kCallers.size()> AccessTable::tokens_;

// Rows run in table order, each with every caller, so writes from earlier rows are in place for
// later ones. Every status of 400 or more must also carry both error and message in its JSON body.
TEST_F(AccessTable, EveryEndpointWithEveryRole) {
  for (const auto& c : kCases) {
    for (std::size_t who = 0; who < kCallers.size(); ++who) {
      // On a mismatch the message names the method, path and caller and shows up to 200 bytes of
      // the body.
      const auto r = server_->request(c.method, c.path, c.body, tokens_[who]);
      EXPECT_EQ(r.status, c.expected[who])
          << c.method << ' ' << c.path << " as " << kCallers[who] << ": " << r.body.substr(0, 200);
      if (r.status >= 400) {
        EXPECT_TRUE(r.json.contains("error") && r.json.contains("message"))
            << c.method << ' ' << c.path << " as " << kCallers[who] << ": " << r.body;
      }
    }
  }
}

// Lists are scoped, not only single records.
TEST_F(AccessTable, BookListsShowOnlyWhatTheCallerMayRead) {
  auto ids = [](const nlohmann::json& list) {
    std::set<std::string> out;
    for (const auto& b : list) out.insert(b["id"]);
    return out;
  };
  using Set = std::set<std::string>;
  // tokens_ follows kCallers: 2 is publisher, 9 publisher2, 5 teacher and 6 learner. The
  // publisher's list includes its drafts.
  EXPECT_EQ(ids(server_->get("/api/books", tokens_[2]).json),
            (Set{"bk-light", "bk-numbers", "bk-ocean", "bk-weather"}));
  // The second publisher sees only its own book.
  EXPECT_EQ(ids(server_->get("/api/books", tokens_[9]).json), (Set{"bk-harbor-poems"}));
  EXPECT_EQ(ids(server_->get("/api/books", tokens_[5]).json), (Set{"bk-light", "bk-numbers"}));
  // The learner sees the school's books plus bk-harbor-poems, which the table describes as
  // licensed to them alone.
  EXPECT_EQ(ids(server_->get("/api/books", tokens_[6]).json),
            (Set{"bk-light", "bk-numbers", "bk-harbor-poems"}));
  // A named workspace is the studio's list of its own books: its team only, drafts included.
  EXPECT_EQ(ids(server_->get("/api/books?tenant_id=t-harbor", tokens_[9]).json),
            (Set{"bk-harbor-poems"}));
  EXPECT_EQ(ids(server_->get("/api/books?tenant_id=t-inkwell", tokens_[3]).json),
            (Set{"bk-light", "bk-numbers", "bk-ocean", "bk-weather"}));
  // A learner naming a workspace's studio list is refused with 403 rather than given an empty
  // list.
  EXPECT_EQ(server_->get("/api/books?tenant_id=t-harbor", tokens_[6]).status, 403);
  // Sent without a token; only published books appear, so the draft bk-ocean is absent.
  const auto market = server_->get("/api/public/marketplace").json;
  std::set<std::string> published;
  for (const auto& b : market) published.insert(b["book_id"]);
  EXPECT_EQ(published, (Set{"bk-light", "bk-numbers", "bk-harbor-poems"}));
}

TEST_F(AccessTable, AssignmentsReachOnlyTheirClasses) {
  auto ids = [](const nlohmann::json& list) {
    std::vector<std::string> out;
    for (const auto& a : list) out.push_back(a["id"]);
    return out;
  };
  using List = std::vector<std::string>;
  // Class 7A, earliest deadline (the two late ones) first.
  const List class_7a{"a-7a-reflection", "a-7a-percent", "a-7a-rays", "a-7a-colour"};
  // The learner's assignments come back in 7A's deadline order, as listed in class_7a.
  const auto mine = server_->get("/api/assignments", tokens_[6]).json;
  EXPECT_EQ(ids(mine), class_7a);
  EXPECT_EQ(mine[2]["class_id"], "c-7a");
  EXPECT_EQ(mine[2]["book_id"], "bk-light");
  EXPECT_EQ(mine[2]["page_ids"], (nlohmann::json{"bk-light-c1-p1", "bk-light-c1-p2"}));
  EXPECT_EQ(mine[2]["teacher_id"], "u-teacher");
  EXPECT_EQ(mine[2]["tenant_id"], "t-riverside");
  // a-7a-percent falls due a day before the test clock's epoch.
  EXPECT_EQ(mine[1]["due_at"], to_iso(test_epoch() - std::chrono::hours(24)));
  // An assignment without a description has the key left out, not set to null.
  EXPECT_FALSE(mine[1].contains("description"));
  EXPECT_TRUE(mine[2]["description"].is_string());
  // learner5 signs in separately and sees only 7B's work.
  EXPECT_EQ(ids(server_->get("/api/assignments", server_->login(demo("learner5"))).json),
            (List{"a-7b-light"}));
  // The teacher of 7A sees the class's work (and that of their other classes), not 7B's; a
  // parent is in no class.
  const auto taught = ids(server_->get("/api/assignments", tokens_[5]).json);
  // Membership is checked rather than order, since the teacher's list also holds their other
  // classes' work.
  for (const auto& a : class_7a) {
    EXPECT_NE(std::find(taught.begin(), taught.end(), a), taught.end()) << a;
  }
  EXPECT_EQ(std::find(taught.begin(), taught.end(), "a-7b-light"), taught.end());
  // The parent belongs to no class, so the list is empty.
  EXPECT_TRUE(server_->get("/api/assignments", tokens_[7]).json.empty());
}

TEST_F(AccessTable, LearnersSeeOnlyTheirOwnRecords) {
  const std::string other = server_->login(demo("learner2"));
  // learner@ has answers; a second learner's answers, retention and notifications all come back
  // empty.
  EXPECT_FALSE(server_->get("/api/me/answers", tokens_[6]).json.empty());
  EXPECT_TRUE(server_->get("/api/me/answers", other).json.empty());
  EXPECT_TRUE(server_->get("/api/me/retention", other).json.empty());
  EXPECT_TRUE(server_->get("/api/notifications", other).json.empty());
}

}  // namespace
}  // namespace quillara::testing
