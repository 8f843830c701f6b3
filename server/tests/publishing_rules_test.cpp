// The pure rules of the PDF import and the AI cost figures.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ai_costs.hpp"
#include "core/book_plan.hpp"
#include "core/language.hpp"
#include "core/question_maker.hpp"

namespace quillara {
namespace {

TEST(LanguageDetector, TellsTheSupportedLanguagesApart) {
  const std::pair<const char*, const char*> cases[] = {
      {"The moon moves around the earth and it reflects the light of the sun.", "en"},
      {"De maan draait om de aarde en het licht van de zon wordt door haar weerkaatst.", "nl"},
      {"Ay dünyanın etrafında döner ve güneşin ışığını yansıtır, bu yüzden geceleri parlar.", "tr"},
      {"Der Mond kreist um die Erde und wirft das Licht der Sonne zurück, das ist bekannt.", "de"},
      {"La lune tourne autour de la terre et elle reflète la lumière du soleil.", "fr"},
      {"La luna gira alrededor de la tierra y refleja la luz del sol durante la noche.", "es"},
      // Stop words shared by several languages are outweighed by the rest.
      {"Het is een mooie dag en de kinderen spelen buiten in de tuin.", "nl"},
      {"Die Kinder spielen im Garten und der Hund ist auch dabei.", "de"},
      // Upper case counts like lower case.
      {"THE LIGHT OF THE SUN IS WHITE AND IT IS MADE OF MANY COLOURS.", "en"},
      // Too little to tell: the default.
      {"Ok", "en"},
      {"", "en"},
  };
  for (const auto& [text, code] : cases) {
    EXPECT_EQ(language::detect(text), code) << text;
  }
}

TEST(BookPlan, HeadingLinesAndParagraphs) {
  const std::pair<const char*, bool> headings[] = {
      {"Chapter 4", true},
      {"Chapter IV The tides", true},
      {"Hoofdstuk 2 De zee", true},
      {"3. Tides", true},
      {"12 Light and colour", true},
      {"2. Bölüm Deniz", true},
      {"Kapitel 1", true},
      {"Capítulo 3 El mar", true},
      {"Chapters are long.", false},
      {"1.2 Reflection", false},
      {"In chapter 4 we saw that", false},
      {"3 apples fall from the tree and roll down the hill to the river bank.", false},
  };
  for (const auto& [line, expected] : headings) {
    EXPECT_EQ(book_plan::is_chapter_heading(line), expected) << line;
  }
  const std::vector<std::string> lines = {
      "   Light travels in straight lines from its    source and never",
      "bends by it-",
      "self.",
      "",
      "A new paragraph starts after a blank line and runs on",
      "to its end here."};
  EXPECT_EQ(book_plan::paragraphs(lines),
            (std::vector<std::string>{
                "Light travels in straight lines from its source and never bends by itself.",
                "A new paragraph starts after a blank line and runs on to its end here."}));
  book_plan::PlannedPage page{"<Tides>", {"Salt & \"sea\""}};
  EXPECT_EQ(book_plan::to_html(page), "<h3>&lt;Tides&gt;</h3><p>Salt &amp; &quot;sea&quot;</p>");
}

TEST(QuestionMaker, BlanksAKeyTermAndTakesDistractorsFromTheBook) {
  const std::string page =
      "A glass prism bends each colour by a different amount. Raindrops act like tiny prisms "
      "in the sky. Short one.";
  const std::vector<std::string> book = {
      page, "Mirrors reflect light. Shadows form behind opaque objects. Amount amount."};
  const auto terms = questions::book_terms(book, "en");
  // Function words and short words are never terms; each term appears once.
  EXPECT_EQ(std::count(terms.begin(), terms.end(), "amount"), 1);
  EXPECT_EQ(std::count(terms.begin(), terms.end(), "Amount"), 0);

  const auto made = questions::make(page, terms, "en", 5);
  // "Short one." is too short to ask about.
  ASSERT_EQ(made.size(), 2u);
  for (const auto& q : made) {
    EXPECT_TRUE(questions::is_sound(q, page)) << q.stem;
    EXPECT_NE(q.stem.find("_____"), std::string::npos);
    EXPECT_EQ(q.stem.find(q.options[static_cast<std::size_t>(q.correct)]), std::string::npos);
    for (std::size_t i = 0; i < q.options.size(); ++i) {
      // A distractor never also completes the sentence it came from.
      if (static_cast<int>(i) != q.correct) {
        EXPECT_EQ(q.explanation.find(q.options[i]), std::string::npos) << q.options[i];
      }
    }
  }
  EXPECT_EQ(made[0].options[static_cast<std::size_t>(made[0].correct)], "different");
  // Nothing to choose from: no question rather than a one-option one.
  EXPECT_TRUE(questions::make(page, {}, "en", 2).empty());

  questions::Question twice{"_____ bends light.", {"prism", "Prism", "mirror"}, 0, ""};
  EXPECT_FALSE(questions::is_sound(twice, page));
  questions::Question absent{"_____ bends light.", {"lens", "prism"}, 0, ""};
  EXPECT_FALSE(questions::is_sound(absent, page));
}

TEST(AiCosts, PricesPerModelInWholeCents) {
  const auto prices = ai_costs::parse("offline=0:0,lumen-mini=15:60,*=300:1200");
  ASSERT_TRUE(prices);
  // 1,000,000 tokens in and 500,000 out of the mini model: 15 + 30 cents.
  EXPECT_EQ(ai_costs::whole_cents(ai_costs::micro_cents(*prices, "lumen-mini", 1'000'000, 500'000)),
            45);
  EXPECT_EQ(ai_costs::micro_cents(*prices, "offline", 5000, 5000), 0);
  // Unknown models take the "*" price; 1,500 + 500 tokens of it are 0.45 + 0.6 = 1.05 cents.
  EXPECT_EQ(ai_costs::whole_cents(ai_costs::micro_cents(*prices, "other", 1500, 500)), 1);
  EXPECT_EQ(ai_costs::whole_cents(1'499'999), 1);
  EXPECT_EQ(ai_costs::whole_cents(1'500'000), 2);
  for (const char* bad : {"", "model", "m=1", "m=1:x", "=1:2", "m=-1:2"}) {
    EXPECT_FALSE(ai_costs::parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace quillara
