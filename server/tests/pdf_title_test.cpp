// A PDF's own title keeps to the wizard's title limit, cut between characters.
#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include "core/text.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

// Cairo write callback: appends each chunk of PDF output to the std::string passed as closure and
// always reports success, so cairo never stops the stream early.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Builds a one-page PDF in memory with the given text as its document title.
std::string titled_pdf(const std::string& title) {
  std::string out;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &out, 595, 842);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_move_to(cr, 50, 70);
  cairo_show_text(cr, "Light travels in straight lines from its source to the eye.");
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing the surface makes cairo write out everything still pending through append, so out
  // holds the whole file before the surface is destroyed and the string returned.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return out;
}

// Counts characters, not bytes: "çağla" cut to 3 keeps ç, a, ğ (five UTF-8 bytes), and the
// four-byte emoji stays whole as the second character; shorter input and the empty string come
// back unchanged.
TEST(PdfTitle, TruncationKeepsWholeCharacters) {
  EXPECT_EQ(truncate_chars("abc", 5), "abc");
  EXPECT_EQ(truncate_chars("abcdef", 3), "abc");
  EXPECT_EQ(truncate_chars("çağla", 3), "çağ");
  EXPECT_EQ(truncate_chars("名前です", 2), "名前");
  EXPECT_EQ(truncate_chars("a😀b", 2), "a😀");
  EXPECT_EQ(truncate_chars("", 0), "");
}

// 300 copies of "é" are 600 UTF-8 bytes; the imported title must be exactly its first 200
// characters (400 bytes), never a byte cut through a character.
TEST(PdfTitle, AnImportedBooksTitleFromTheFileKeepsToTheLimit) {
  TestServer server;
  const auto publisher = server.login(demo("publisher"));
  std::string long_title;
  for (int i = 0; i < 300; ++i) {
    long_title += "é";
  }
  // The multipart body is built by hand: a pdf file part, then a meta JSON part, then the closing
  // boundary with its trailing dashes.
  const char* boundary = "----quillara-title-test";
  std::string body = std::string("--") + boundary +
                     "\r\nContent-Disposition: form-data; name=\"pdf\"; filename=\"b.pdf\"\r\n"
                     "Content-Type: application/pdf\r\n\r\n" +
                     titled_pdf(long_title) + "\r\n--" + boundary +
                     "\r\nContent-Disposition: form-data; name=\"meta\"\r\n\r\n" +
                     json{{"questions_per_page", 0}, {"lang", "en"}}.dump() + "\r\n--" + boundary +
                     "--\r\n";
  const auto r =
      server.request("POST", "/api/wizard/pdf-import", body, publisher,
                     {{"Content-Type", std::string("multipart/form-data; boundary=") + boundary}});
  ASSERT_EQ(r.status, 201) << r.body;
  const auto book =
      server.get("/api/books/" + r.json["book_id"].get<std::string>() + "/full", publisher);
  ASSERT_EQ(book.status, 200);
  const std::string title = book.json["title"]["en"];
  EXPECT_EQ(text_length(title), 200u);
  EXPECT_EQ(title, truncate_chars(long_title, 200));

  // A title typed in the wizard is counted in characters too: 201 is refused.
  std::string typed;
  for (int i = 0; i < 201; ++i) {
    typed += "a";
  }
  std::string body2 = body;
  // nlohmann::json sorts object keys, so the meta part was written as
  // {"lang":"en","questions_per_page":0}; the search finds it by that prefix, and the replaced
  // span ends at the first '}' because the object holds no nested braces.
  const auto meta_at = body2.find("{\"lang\"");
  body2.replace(meta_at, body2.find('}', meta_at) + 1 - meta_at,
                json{{"lang", "en"}, {"questions_per_page", 0}, {"title_en", typed}}.dump());
  const auto refused =
      server.request("POST", "/api/wizard/pdf-import", body2, publisher,
                     {{"Content-Type", std::string("multipart/form-data; boundary=") + boundary}});
  // 201 plain letters are one character over the limit.
  EXPECT_EQ(refused.status, 400) << refused.body;
}

}  // namespace
}  // namespace quillara::testing
