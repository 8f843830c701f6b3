// Search text from markup: a literal "<" keeps the rest of the text findable.
#include <gtest/gtest.h>

#include "core/search_text.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

// A "<" that opens no tag must not swallow the text after it; each case checks that a later
// fragment survives. Entities are decoded, as "&lt;" becoming "<" shows.
TEST(SearchMarkup, ALiteralLessThanKeepsTheRest) {
  struct Case {
    std::string stored;
    std::string kept;
  };
  const Case cases[] = {
      {"x < y and the rest follows", "rest follows"},
      {"3<5 then sunlight", "sunlight"},
      {"<p>one</p><p>two</p>", " two"},
      {"a <b>bold</b> word", "bold"},
      {"unclosed <p and then lantern", "lantern"},
      {"<!-- note --> after comment", "after comment"},
      {"tom &lt; jerry", "tom < jerry"},
      {"\"1 < 2 < 3 ocean\"", "ocean"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(search_text(c.stored).find(c.kept), std::string::npos)
        << c.stored << " → " << search_text(c.stored);
  }
  // Real tags are removed completely, leaving no "<" behind.
  EXPECT_EQ(search_text("<p>one</p>").find("<"), std::string::npos);
}

TEST(SearchMarkup, APageWithALessThanSignIsFoundByItsLastWords) {
  // Goes through the whole server: the publisher creates a book, chapter, page and a rich-text
  // block holding a literal "<", then searches for the block's last word.
  TestServer server;
  const auto publisher = server.login(demo("publisher"));
  const auto book = server.post("/api/content/books", {{"title", "Inequalities"}}, publisher);
  ASSERT_EQ(book.status, 201) << book.body;
  const auto chapter =
      server.post("/api/content/chapters", {{"book_id", book.json["id"]}}, publisher);
  ASSERT_EQ(chapter.status, 201) << chapter.body;
  const auto page =
      server.post("/api/content/pages", {{"chapter_id", chapter.json["id"]}}, publisher);
  ASSERT_EQ(page.status, 201) << page.body;
  const auto block =
      server.post("/api/content/components",
                  {{"page_id", page.json["id"]},
                   {"kind", "rich-text"},
                   {"payload", {{"html", "<p>When 2 < 3 holds, zebrafinch appears</p>"}}}},
                  publisher);
  ASSERT_EQ(block.status, 201) << block.body;
  const auto found = server.get("/api/search?q=zebrafinch", publisher);
  ASSERT_EQ(found.status, 200);
  // Exactly one hit is expected, and its snippet shows the "<" escaped as &lt;.
  ASSERT_EQ(found.json.size(), 1u) << found.body;
  EXPECT_NE(found.json[0]["snippet"].get<std::string>().find("&lt;"), std::string::npos)
      << found.body;
}

}  // namespace
}  // namespace quillara::testing
