// Importing a PDF as a book: PDFs drawn in the test, sent as the client sends them.
#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "core/language.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

// One page to draw: its lines of text, and whether the first is set as a 22-point heading.
struct DrawnPage {
  std::vector<std::string> lines;
  bool big_first = false;  // the first line set as a heading
};

// cairo's write callback: closure is the std::string passed at creation, and each chunk of PDF
// bytes is appended to it, so the whole file is built in memory.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// An A4 PDF with one line of text per given line, and top-level outline entries pointing at
// 1-based pages.
std::string draw_pdf(const std::vector<DrawnPage>& pages,
                     const std::vector<std::pair<std::string, int>>& outline = {}) {
  std::string out;
  // 595 by 842 points is A4.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &out, 595, 842);
  // Outline entries go in before any drawing; each links with "page=N", counting pages from 1.
  for (const auto& [title, page] : outline) {
    cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, title.c_str(),
                                  ("page=" + std::to_string(page)).c_str(),
                                  static_cast<cairo_pdf_outline_flags_t>(0));
  }
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const auto& page : pages) {
    // Lines start 70 points down and each moves the next by 1.7 times its own size: 18.7 points
    // after an 11-point line, 37.4 after a 22-point heading.
    double y = 70;
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
      const double size = (i == 0 && page.big_first) ? 22 : 11;
      cairo_set_font_size(cr, size);
      cairo_move_to(cr, 50, y);
      cairo_show_text(cr, page.lines[i].c_str());
      y += size * 1.7;
    }
    // A page with no lines still becomes an empty page; the "scanned" refusal relies on this.
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // finish flushes the remaining output through append, so out is complete only after this call.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return out;
}

// The boundary must match the one named in each request's Content-Type header.
const char* const kBoundary = "----quillara-test-7Xk2";

// A multipart/form-data body with two parts: the PDF as the file "book.pdf" and the metadata as
// JSON in "meta", each introduced by the boundary and closed by the boundary followed by "--".
std::string form(const std::string& pdf, const json& meta) {
  std::string body;
  body += std::string("--") + kBoundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"pdf\"; filename=\"book.pdf\"\r\n";
  body += "Content-Type: application/pdf\r\n\r\n";
  body += pdf;
  body += std::string("\r\n--") + kBoundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"meta\"\r\n\r\n";
  body += meta.dump();
  body += std::string("\r\n--") + kBoundary + "--\r\n";
  return body;
}

// Four pages in which pages 1 and 3 open with larger headings, giving two chapters of two pages.
const std::vector<DrawnPage> kEnglish = {
    {{"Light and shadow", "Light travels in straight lines from its source.",
      "When an opaque object blocks the light, a shadow forms behind it.",
      "The shadow is darkest where no light reaches at all."},
     true},
    {{"Mirrors reflect light at the same angle as it arrives.",
      "A smooth surface gives a clear reflection of the picture.",
      "A rough surface scatters the light in many different directions."}},
    {{"Colours of the rainbow", "White light is a mixture of many colours.",
      "A glass prism bends each colour by a different amount.",
      "Raindrops act like tiny prisms and paint a rainbow across the sky."},
     true},
    {{"Objects look coloured because they absorb some colours and reflect others.",
      "A green leaf reflects green light and absorbs most of the red light."}},
};

// Four pages all at one size; only the first lines of pages 1 and 3 name chapters.
const std::vector<DrawnPage> kDutch = {
    {{"Hoofdstuk 1 Het weer", "Het weer verandert elke dag in Nederland.",
      "In de winter is het vaak koud en nat op straat.",
      "De wind komt meestal uit het westen en brengt regen mee van de zee."}},
    {{"In de zomer zijn de dagen lang en warm.",
      "Veel mensen gaan dan fietsen of zwemmen in een meer.",
      "Een onweersbui kan plotseling komen na een warme middag."}},
    {{"Hoofdstuk 2 De zee", "De Noordzee ligt ten westen van Nederland.",
      "Het water is zout en vaak grijs van kleur.",
      "Vissers vangen er haring en kabeljauw met grote netten."}},
    {{"Bij eb trekt het water zich terug van het strand.",
      "Bij vloed komt het water weer omhoog tot aan de duinen."}},
};

// A fresh server for each test; server is declared before publisher, so it exists when login runs
// in the member initialiser.
class PdfImportTest : public ::testing::Test {
 protected:
  TestServer server;
  std::string publisher = server.login(demo("publisher"));

  // Posts the multipart form with the matching boundary and the given token.
  Response import(const std::string& pdf, const json& meta, const std::string& token) {
    return server.request(
        "POST", "/api/wizard/pdf-import", form(pdf, meta), token,
        {{"Content-Type", std::string("multipart/form-data; boundary=") + kBoundary}});
  }

  // Every question of the book has exactly one right option, and its text is on its page.
  void expect_sound_questions(const json& book, const std::string& lang, int expected) {
    // For every multiple-choice component: exactly one option marked correct, that option's text
    // found case-insensitively in the page's rich text, and a "_____" blank in the stem; the total
    // must equal expected.
    int questions = 0;
    for (const auto& chapter : book["chapters"]) {
      for (const auto& page : chapter["pages"]) {
        // The page's rich-text HTML in the given language, joined without separators.
        std::string page_text;
        for (const auto& c : page["components"]) {
          if (c["kind"] == "rich-text") {
            page_text += c["payload"]["html"][lang].get<std::string>();
          }
        }
        for (const auto& c : page["components"]) {
          if (c["kind"] != "quiz-mcq") {
            continue;
          }
          ++questions;
          int right = 0;
          std::string answer;
          for (const auto& o : c["payload"]["options"]) {
            if (o["correct"] == true) {
              ++right;
              answer = o["text"][lang];
            }
          }
          EXPECT_EQ(right, 1) << c.dump();
          EXPECT_NE(language::lower(page_text).find(language::lower(answer)), std::string::npos)
              << answer;
          EXPECT_NE(c["payload"]["stem"][lang].get<std::string>().find("_____"), std::string::npos);
        }
      }
    }
    EXPECT_EQ(questions, expected);
  }
};

// One case for each source of chapters, in the order the test's name gives them.
TEST_F(PdfImportTest, ChaptersComeFromTheOutlineThenHeadingsThenTenPagesEach) {
  struct Case {
    const char* what;
    std::string pdf;
    json meta;
    std::vector<std::string> chapter_titles;
    std::vector<int> pages_per_chapter;
    std::string language;
  };
  // Twelve pages with nothing heading-like, which fall back to chapters of ten: 10 pages, then the
  // remaining 2.
  std::vector<DrawnPage> plain;
  for (int i = 0; i < 12; ++i) {
    plain.push_back({{"This page tells part " + std::to_string(i + 1) + " of a long story.",
                      "Nothing on it reads like a heading at all."}});
  }
  const std::vector<Case> cases = {
      {"outline, English detected",
       draw_pdf(kEnglish, {{"Light and shadow", 1}, {"Colours of the rainbow", 3}}),
       {{"questions_per_page", 2}},
       {"Light and shadow", "Colours of the rainbow"},
       {2, 2},
       "en"},
      {"heading lines, Dutch detected",
       draw_pdf(kDutch),
       {{"questions_per_page", 1}, {"title_nl", "Weer en zee"}},
       {"Hoofdstuk 1 Het weer", "Hoofdstuk 2 De zee"},
       {2, 2},
       "nl"},
      {"larger first lines, no outline",
       draw_pdf(kEnglish),
       {{"questions_per_page", 0}},
       {"Light and shadow", "Colours of the rainbow"},
       {2, 2},
       "en"},
      {"no headings: ten pages a chapter, language as given",
       draw_pdf(plain),
       {{"questions_per_page", 0}, {"lang", "de"}},
       {"Kapitel 1", "Kapitel 2"},
       {10, 2},
       "de"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = import(c.pdf, c.meta, publisher);
    // Stops this case before reading a book id from a failed response.
    ASSERT_EQ(r.status, 201) << r.body;
    EXPECT_EQ(r.json["detected_language"], c.language);
    // chapter_count must match the number of chapters the case expects.
    EXPECT_EQ(r.json["chapter_count"], c.chapter_titles.size());
    const auto book =
        server.get("/api/books/" + r.json["book_id"].get<std::string>() + "/full", publisher);
    ASSERT_EQ(book.status, 200);
    // An imported book starts as a draft.
    EXPECT_EQ(book.json["status"], "draft");
    int pages = 0;
    ASSERT_EQ(book.json["chapters"].size(), c.chapter_titles.size());
    for (std::size_t i = 0; i < c.chapter_titles.size(); ++i) {
      const auto& chapter = book.json["chapters"][i];
      EXPECT_EQ(chapter["title"][c.language], c.chapter_titles[i]);
      EXPECT_EQ(chapter["pages"].size(), static_cast<std::size_t>(c.pages_per_chapter[i]));
      pages += static_cast<int>(chapter["pages"].size());
    }
    // page_count must equal the pages summed over the stored chapters.
    EXPECT_EQ(r.json["page_count"], pages);
    expect_sound_questions(book.json, c.language, r.json["mcq_count"].get<int>());
    // Asking for zero questions per page must yield no questions.
    if (c.meta["questions_per_page"] == 0) {
      EXPECT_EQ(r.json["mcq_count"], 0);
    }
  }
}

TEST_F(PdfImportTest, EveryPageGetsItsQuestionsOfflineWithDistinctOptions) {
  // Four pages at 2 questions each make 8.
  const auto r = import(draw_pdf(kEnglish), {{"questions_per_page", 2}}, publisher);
  ASSERT_EQ(r.status, 201) << r.body;
  // Each page has at least two usable sentences.
  EXPECT_EQ(r.json["mcq_count"], 8);
  const auto book =
      server.get("/api/books/" + r.json["book_id"].get<std::string>() + "/full", publisher);
  for (const auto& chapter : book.json["chapters"]) {
    for (const auto& page : chapter["pages"]) {
      for (const auto& c : page["components"]) {
        if (c["kind"] != "quiz-mcq") {
          continue;
        }
        // Options are lowercased before insertion, so two options that differ only in case count
        // once and make the sizes differ.
        std::set<std::string> options;
        for (const auto& o : c["payload"]["options"]) {
          options.insert(language::lower(o["text"]["en"].get<std::string>()));
        }
        EXPECT_EQ(options.size(), c["payload"]["options"].size()) << c.dump();
        EXPECT_GE(options.size(), 2u);
      }
    }
  }
}

// Writes the PDF into the server's data folder, encrypts it with an external command whose path
// the macro gives, fails the test if the command returns nonzero, and returns the encrypted file's
// bytes.
std::string encrypted(const std::string& pdf, const std::filesystem::path& dir) {
  const auto in = dir / "plain.pdf";
  const auto out = dir / "locked.pdf";
  std::ofstream(in, std::ios::binary) << pdf;
  const std::string command = std::string(QUILLARA_QPDF) + " --encrypt reader owner 256 -- " +
                              in.string() + " " + out.string();
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ostringstream bytes;
  bytes << std::ifstream(out, std::ios::binary).rdbuf();
  return bytes.str();
}

TEST_F(PdfImportTest, RefusalsLeaveNoBookBehind) {
  const std::string good = draw_pdf(kEnglish);
  // The book count before, so the end of the test can show that no refusal created a book.
  const auto books_before = server.get("/api/books", publisher).json.size();
  struct Case {
    const char* what;
    std::string body;
    std::string token;
    int status;
    std::string error;
  };
  // The size case is "%PDF-" (5 bytes) plus 32 MiB minus 4 bytes, 33554433 in all, one byte over
  // 32 MiB; the 400 case asks for 6 questions per page; learners and teachers may not import.
  const std::vector<Case> cases = {
      {"encrypted", form(encrypted(good, server.data_dir()), {{"questions_per_page", 1}}),
       publisher, 422, "pdf_encrypted"},
      {"scanned, without text", form(draw_pdf({{}, {}}), {{"questions_per_page", 1}}), publisher,
       422, "pdf_no_text"},
      {"truncated", form(good.substr(0, good.size() / 3), {{"questions_per_page", 1}}), publisher,
       422, "pdf_unreadable"},
      {"not a PDF", form("hello, world", {{"questions_per_page", 1}}), publisher, 422,
       "pdf_unreadable"},
      {"PDF one byte over 32 MiB",
       form("%PDF-" + std::string(std::size_t{32} * 1024 * 1024 - 4, 'x'), json::object()),
       publisher, 413, "payload_too_large"},
      {"questions per page out of range", form(good, {{"questions_per_page", 6}}), publisher, 400,
       "bad_request"},
      {"a learner", form(good, json::object()), server.login(demo("learner")), 403, "forbidden"},
      {"a teacher", form(good, json::object()), server.login(demo("teacher")), 403, "forbidden"},
  };
  for (const auto& c : cases) {
    const auto r = server.request(
        "POST", "/api/wizard/pdf-import", c.body, c.token,
        {{"Content-Type", std::string("multipart/form-data; boundary=") + kBoundary}});
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.substr(0, 200);
    // value() yields an empty string when the response has no error field.
    EXPECT_EQ(r.json.value("error", ""), c.error) << c.what;
  }
  // No token at all gives 401.
  EXPECT_EQ(server.request("POST", "/api/wizard/pdf-import", form(good, json::object())).status,
            401);
  EXPECT_EQ(server.get("/api/books", publisher).json.size(), books_before);
}

TEST(PdfImportLimits, BodiesOverTheLimitAreRefusedFromTheirLengthAndPagesAreCounted) {
  // The page cap is lowered to 3 so the four-page English PDF goes over it; an editor is allowed
  // to import.
  TestServer server([](Options& o) { o.wizard_max_pages = 3; });
  const auto token = server.login(demo("editor"));
  const std::string header = std::string("multipart/form-data; boundary=") + kBoundary;
  const auto r =
      server.request("POST", "/api/wizard/pdf-import", form(draw_pdf(kEnglish), json::object()),
                     token, {{"Content-Type", header}});
  EXPECT_EQ(r.status, 422);
  EXPECT_EQ(r.json["error"], "pdf_too_many_pages");
  // The message names the PDF's actual page count.
  EXPECT_NE(r.json["message"].get<std::string>().find("4 pages"), std::string::npos);

  // Over the form's limit: refused from the length, before the body is read.
  const auto big = server.request("POST", "/api/wizard/pdf-import",
                                  std::string(std::size_t{33} * 1024 * 1024, 'x'), token,
                                  {{"Content-Type", header}});
  // The 33 MiB body is not even multipart, so its size alone can cause the 413.
  EXPECT_EQ(big.status, 413);
}

}  // namespace
}  // namespace quillara::testing
