// Formats of text fields.
#include <gtest/gtest.h>

#include "core/text.hpp"

namespace quillara {
namespace {

TEST(TextRules, FieldFormats) {
  EXPECT_TRUE(is_hex_colour("#8f1E1e"));
  EXPECT_FALSE(is_hex_colour("8f1e1e"));
  EXPECT_FALSE(is_hex_colour("#8f1e1"));
  EXPECT_TRUE(is_image_reference("https://cdn.example/logo.svg"));
  EXPECT_TRUE(is_image_reference("/media/public/logo/a.png"));
  for (const char* bad : {"http://x/y.png", "javascript:alert(1)", "/media/../quillara.db",
                          "https://x/\"onerror=1", "data:image/png;base64,AAAA"}) {
    EXPECT_FALSE(is_image_reference(bad)) << bad;
  }
  EXPECT_EQ(normalise_email("  Ada@Example.ORG \n"), "ada@example.org");
  EXPECT_TRUE(is_plausible_email("a@b.co"));
  EXPECT_FALSE(is_plausible_email("a@b"));
  EXPECT_FALSE(is_plausible_email("a b@c.de"));
}

TEST(TextRules, TrimAndLength) {
  EXPECT_EQ(trim(" \t a b \n"), "a b");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(text_length("aé€😀"), 4u);
}

}  // namespace
}  // namespace quillara
