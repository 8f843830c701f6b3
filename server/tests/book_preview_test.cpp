// A publisher's preview of a draft: the staff of the book's workspace read its content as its
// learners will, and nobody else reads it before it is published.
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

TEST(BookPreview, StaffOfTheWorkspaceReadADraftAndNobodyElse) {
  TestServer server;
  const auto owner = server.login(demo("publisher"));
  const auto book = server.post("/api/content/books", {{"title", "Draft on tides"}}, owner);
  ASSERT_EQ(book.status, 201) << book.body;
  const std::string id = book.json["id"];
  const auto chapter = server.post("/api/content/chapters", {{"book_id", id}}, owner);
  ASSERT_EQ(chapter.status, 201) << chapter.body;
  const auto page = server.post("/api/content/pages", {{"chapter_id", chapter.json["id"]}}, owner);
  ASSERT_EQ(page.status, 201) << page.body;
  const auto block = server.post("/api/content/components",
                                 {{"page_id", page.json["id"]},
                                  {"kind", "rich-text"},
                                  {"payload", {{"html", "<p>The moon pulls the sea.</p>"}}}},
                                 owner);
  ASSERT_EQ(block.status, 201) << block.body;

  struct Case {
    const char* who;
    int status;
  };
  const Case cases[] = {
      {"publisher", 200},   // the workspace's owner
      {"editor", 200},      // an editor of the same workspace
      {"publisher2", 403},  // staff of another workspace
      {"learner", 403},    {"teacher", 403},
  };
  for (const auto& c : cases) {
    const auto r = server.get("/api/books/" + id + "/full", server.login(demo(c.who)));
    EXPECT_EQ(r.status, c.status) << c.who << ": " << r.body;
    if (c.status == 200) {
      EXPECT_EQ(r.json["status"], "draft") << c.who;
      EXPECT_NE(r.json.dump().find("The moon pulls the sea."), std::string::npos) << c.who;
    }
  }
}

}  // namespace
}  // namespace quillara::testing
