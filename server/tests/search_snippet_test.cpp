// Search snippets: matched without case, accents or the Turkish i, shown as written in one
// language of the book; a book's staff also find its blocks and questions.
#include <gtest/gtest.h>

#include <map>

#include "core/search_text.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

TEST(SearchSnippet, MatchesFoldedAndShowsTheTextAsWritten) {
  struct Case {
    std::string text;
    std::string typed;
    std::string html;
  };
  const Case cases[] = {
      {"Işık ve gölge", "isik", "<mark>Işık</mark> ve gölge"},
      {"Işık ve gölge", "GOLGE", "Işık ve <mark>gölge</mark>"},
      {"Düzenli ÇALIŞMA saati", "calis", "Düzenli <mark>ÇALIŞ</mark>MA saati"},
      {"Свет и тень", "тен", "Свет и <mark>тен</mark>ь"},
      // Only the start of a word matches, and the earliest of the words typed is marked.
      {"relight the light", "light", "relight the <mark>light</mark>"},
      {"shadow and light", "light shad", "<mark>shad</mark>ow and light"},
      // The text is escaped; only the mark is markup.
      {"if a < b then lantern", "lant", "if a &lt; b then <mark>lant</mark>ern"},
      {"nothing here", "zebra", "nothing here"},
  };
  for (const auto& c : cases) {
    const auto cut = cut_snippet(c.text, c.typed);
    EXPECT_EQ(cut.html, c.html) << c.typed;
    EXPECT_EQ(cut.marked, c.html.find("<mark>") != std::string::npos) << c.typed;
  }
}

TEST(SearchSnippet, CutsLongTextsAroundTheMatchByCharacters) {
  const std::string before(200, 'a');
  const std::string after(200, 'b');
  // Two-byte letters on both sides: the cut counts characters and never splits one.
  std::string turkish;
  for (int i = 0; i < 100; ++i) {
    turkish += "ş";
  }
  const auto cut = cut_snippet(before + " " + turkish + " Işık " + turkish + " " + after, "isik");
  std::string expected_before;
  for (int i = 0; i < 59; ++i) {
    expected_before += "ş";
  }
  std::string expected_after;
  for (int i = 0; i < 89; ++i) {
    expected_after += "ş";
  }
  EXPECT_EQ(cut.html, "…" + expected_before + " <mark>Işık</mark> " + expected_after + "…");

  std::string long_text;
  for (int i = 0; i < 200; ++i) {
    long_text += "ı";
  }
  const auto unmatched = cut_snippet(long_text, "zebra");
  EXPECT_FALSE(unmatched.marked);
  EXPECT_EQ(unmatched.html, long_text.substr(0, 160 * 2) + "…");
}

TEST(SearchSnippet, TakesOneLanguageOfAStoredValue) {
  const std::string payload =
      R"({"html":{"en":"<p>The light bends.</p>","tr":"<p>Işık kırılır.</p>"},)"
      R"("src":"/media/a.mp3","caption":"Clip 1"})";
  EXPECT_EQ(language_text(payload, "tr"), "Işık kırılır. Clip 1");
  EXPECT_EQ(language_text(payload, "en"), "The light bends. Clip 1");
  EXPECT_EQ(language_text(payload, "de"), "Clip 1");
  EXPECT_EQ(language_text(R"("<p>plain &amp; simple</p>")", "en"), "plain & simple");
  EXPECT_EQ(stored_languages(R"({"tr":"Işık","en":"Light","nl":"Licht"})"),
            (std::vector<std::string>{"tr", "en", "nl"}));
  EXPECT_TRUE(stored_languages(R"("Light")").empty());
  EXPECT_TRUE(matches_typed("Işık ve gölge", "golge isi"));
  EXPECT_FALSE(matches_typed("Işık ve gölge", "isik zebra"));
}

class SearchLanguages : public ::testing::Test {
 protected:
  // A draft in Turkish and Dutch: a text block and a question on one page.
  void SetUp() override {
    publisher_ = server_.login(demo("publisher"));
    const auto book =
        server_.post("/api/content/books",
                     {{"title", {{"tr", "Işık kitabı"}, {"nl", "Lichtboek"}}}}, publisher_);
    ASSERT_EQ(book.status, 201) << book.body;
    book_id_ = book.json["id"];
    const auto chapter = server_.post("/api/content/chapters", {{"book_id", book_id_}}, publisher_);
    ASSERT_EQ(chapter.status, 201) << chapter.body;
    const auto page =
        server_.post("/api/content/pages", {{"chapter_id", chapter.json["id"]}}, publisher_);
    ASSERT_EQ(page.status, 201) << page.body;
    const auto text = server_.post(
        "/api/content/components",
        {{"page_id", page.json["id"]},
         {"kind", "rich-text"},
         {"payload",
          {{"html", {{"tr", "<p>Işık kırılır.</p>"}, {"nl", "<p>Het licht buigt.</p>"}}}}}},
        publisher_);
    ASSERT_EQ(text.status, 201) << text.body;
    text_id_ = text.json["id"];
    const auto question = server_.post(
        "/api/content/components",
        {{"page_id", page.json["id"]},
         {"kind", "quiz-mcq"},
         {"payload",
          {{"stem", {{"tr", "Işık nereye gider?"}, {"nl", "Waar gaat het licht heen?"}}},
           {"options", json::array({"düz", "eğri"})}}}},
        publisher_);
    ASSERT_EQ(question.status, 201) << question.body;
    question_id_ = question.json["id"];
  }

  json search(const std::string& q, const std::string& lang, const std::string& token) {
    const auto r = server_.get("/api/search?q=" + q + "&lang=" + lang, token);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json;
  }

  TestServer server_;
  std::string publisher_, book_id_, text_id_, question_id_;
};

// Without the interface language the snippet takes the language a title falls back to:
// English, else Turkish, else the first.
TEST_F(SearchLanguages, SnippetsComeFromTheInterfaceLanguageElseTheBooksFirst) {
  struct Case {
    const char* q;
    const char* lang;
    std::string snippet;  // of the text block
  };
  const std::vector<Case> cases = {
      {"isik", "tr", "<mark>Işık</mark> kırılır."},
      {"licht", "nl", "Het <mark>licht</mark> buigt."},
      {"isik", "nl", "Het licht buigt."},  // found in Turkish, shown in Dutch
      {"licht", "de", "Işık kırılır."},    // neither German nor English: Turkish
      {"licht", "xx-1", "Işık kırılır."},  // not a language: as if none was sent
  };
  for (const auto& c : cases) {
    bool found = false;
    for (const auto& h : search(c.q, c.lang, publisher_)) {
      if (h["id"] == text_id_) {
        found = true;
        EXPECT_EQ(h["snippet"], c.snippet) << c.q << " " << c.lang;
      }
    }
    EXPECT_TRUE(found) << c.q << " " << c.lang;
  }
}

TEST_F(SearchLanguages, StaffFindBlocksAndQuestionsOfTheirOwnBooksOnly) {
  std::map<std::string, std::string> kinds;
  for (const auto& h : search("isik", "tr", publisher_)) {
    if (h["book_id"] != book_id_) {
      continue;  // the publisher's other books speak of light too
    }
    kinds[h["id"]] = h["kind"];
    if (h["kind"] == "question") {
      EXPECT_EQ(h["snippet"], "<mark>Işık</mark> nereye gider? düz eğri");
      EXPECT_FALSE(h.value("page_id", "").empty());
    }
  }
  EXPECT_EQ(kinds[book_id_], "book");
  EXPECT_EQ(kinds[text_id_], "content");
  EXPECT_EQ(kinds[question_id_], "question");
  // Another publisher's staff and a learner do not see the draft at all, nor anybody's blocks.
  for (const char* who : {"publisher2", "learner"}) {
    for (const auto& h : search("isik", "tr", server_.login(demo(who)))) {
      EXPECT_NE(h["book_id"], book_id_) << who;
      EXPECT_TRUE(h["kind"] != "content" && h["kind"] != "question") << who << " " << h.dump();
    }
  }
}

}  // namespace
}  // namespace quillara::testing
