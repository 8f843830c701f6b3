// Formats of text fields.
#include <gtest/gtest.h>

#include <set>

#include "core/crypto.hpp"
#include "core/ids.hpp"
#include "core/text.hpp"

namespace quillara {
namespace {

// The accepted colour form is a hash followed by six hex digits in either case; a missing hash or
// only five digits is refused.
TEST(TextRules, FieldFormats) {
  EXPECT_TRUE(is_hex_colour("#8f1E1e"));
  EXPECT_FALSE(is_hex_colour("8f1e1e"));
  EXPECT_FALSE(is_hex_colour("#8f1e1"));
  EXPECT_TRUE(is_image_reference("https://cdn.example/logo.svg"));
  EXPECT_TRUE(is_image_reference("/media/public/logo/a.png"));
  // Each refused reference breaks a separate rule: plain http, a script scheme, a parent-directory
  // step under /media, a quote that could end an attribute, and an inline data URL. The streamed
  // value names the one that slipped through.
  for (const char* bad : {"http://x/y.png", "javascript:alert(1)", "/media/../quillara.db",
                          "https://x/\"onerror=1", "data:image/png;base64,AAAA"}) {
    EXPECT_FALSE(is_image_reference(bad)) << bad;
  }
  EXPECT_EQ(normalise_email("  Ada@Example.ORG \n"), "ada@example.org");
  EXPECT_TRUE(is_plausible_email("a@b.co"));
  EXPECT_FALSE(is_plausible_email("a@b"));
  EXPECT_FALSE(is_plausible_email("a b@c.de"));
}

TEST(TextRules, NewIdsAreIdentifiersOfTheirKind) {
  crypto::init();
  const ids::Kind kinds[] = {
      ids::kBook,         ids::kChapter,       ids::kPage,          ids::kComponent,
      ids::kUser,         ids::kSession,       ids::kInvitation,    ids::kPushSubscription,
      ids::kConversation, ids::kCalendarEvent, ids::kRetentionItem, ids::kBookmark,
      ids::kNote,         ids::kClass,         ids::kAssignment,    ids::kSubmission,
      ids::kLiveRoom,     ids::kLivePlayer};
  std::set<std::string_view> prefixes;
  for (const auto& kind : kinds) {
    // insert returns false as its second member on a repeat, so two kinds sharing one prefix are
    // caught here.
    EXPECT_TRUE(prefixes.insert(kind.prefix).second) << "two kinds share " << kind.prefix;
    const auto id = ids::make(kind);
    EXPECT_TRUE(id.starts_with(kind.prefix)) << id;
    EXPECT_TRUE(is_identifier(id)) << id;
    // Two calls for the same kind must differ, so an id is not derived from its kind alone.
    EXPECT_NE(ids::make(kind), id);
  }
}

TEST(TextRules, TrimAndLength) {
  EXPECT_EQ(trim(" \t a b \n"), "a b");
  EXPECT_EQ(trim("   "), "");
  // The four characters take 1, 2, 3 and 4 UTF-8 bytes (10 bytes in all), so the length counts
  // code points, not bytes.
  EXPECT_EQ(text_length("aé€😀"), 4u);
}

TEST(TextRules, HtmlEscapingLeavesNoMarkupAndKeepsLetters) {
  std::string out = "<mark>";
  append_html_escaped(out, R"(<img src="x" onerror='y'>&amp; Işık)");
  // The leading "<mark>" survives because the call appends. The already-escaped "&amp;" is escaped
  // again, and the non-ASCII letters pass through unchanged.
  EXPECT_EQ(out, "<mark>&lt;img src=&quot;x&quot; onerror=&#39;y&#39;&gt;&amp;amp; Işık");
}

}  // namespace
}  // namespace quillara
