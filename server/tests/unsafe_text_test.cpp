// Control and text-direction characters: one rule for names, titles and event fields, so a
// name cannot pose as another and a calendar file stays valid.
#include <gtest/gtest.h>

#include "core/text.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

// Each case is checked in both modes, so the table fixes where the modes differ. Tab, LF and CR
// are refused only when the second argument is false. The other C0 controls, DEL, the C1 controls
// and the bidi embedding, override and isolate characters are refused in both. The no-break space,
// U+200F and U+2029 pass in both, so the check does not cover every format or separator character.
TEST(UnsafeText, ControlAndDirectionCharactersAreFound) {
  struct Case {
    std::string text;
    bool single_line;  // refused in a name
    bool multi_line;   // refused in a text of many lines
    const char* why;
  };
  // C1 controls appear as two UTF-8 bytes led by \xc2, and the three-byte \xe2 sequences are the
  // code points named in each why. The NUL case passes length 9 so the embedded NUL and the
  // "Stone" after it stay in the string.
  const Case cases[] = {
      {"Ada Stone", false, false, "plain"},
      {"Çağla Öztürk ßü 名前 مرحبا", false, false, "letters of any script"},
      {"Ada\tStone", true, false, "tab"},
      {"line one\nline two\r\n", true, false, "line breaks"},
      {std::string("Ada\0Stone", 9), true, true, "NUL"},
      {"Ada\aStone", true, true, "BEL"},
      {"Ada\x1b[31mStone", true, true, "ESC"},
      {"Ada\vStone", true, true, "VT"},
      {"Ada\fStone", true, true, "FF"},
      {"Ada\x7fStone", true, true, "DEL"},
      {"Ada\xc2\x85Stone", true, true, "NEL (C1)"},
      {"Ada\xc2\x9fStone", true, true, "APC (C1)"},
      {"Ada\xc2\xa0Stone", false, false, "no-break space is a letter's neighbour"},
      {"\xe2\x80\xae"
       "enotS adA",
       true, true, "right-to-left override U+202E"},
      {"Ada\xe2\x80\xaaStone", true, true, "embedding U+202A"},
      {"Ada\xe2\x81\xa6Stone", true, true, "isolate U+2066"},
      {"Ada\xe2\x81\xa9Stone", true, true, "pop isolate U+2069"},
      {"Ada\xe2\x80\x8fStone", false, false, "right-to-left mark U+200F is allowed"},
      {"Ada\xe2\x80\xa9Stone", false, false, "paragraph separator U+2029"},
  };
  for (const auto& c : cases) {
    // The why text is streamed into the failure message, so a failing row names itself.
    EXPECT_EQ(has_unsafe_characters(c.text, false), c.single_line) << c.why;
    EXPECT_EQ(has_unsafe_characters(c.text, true), c.multi_line) << c.why;
  }
}

// Four write paths refuse the same characters, though the error text differs by endpoint: profiles
// and events answer "bad_characters", book titles answer "bad_title", and the user import is
// checked by status only. A message body with tab and newlines is accepted, matching the
// multi-line mode.
TEST(UnsafeText, NamesTitlesAndEventsRefuseThem) {
  TestServer server;
  const auto learner = server.login(demo("learner"));
  const auto publisher = server.login(demo("publisher"));
  const auto admin = server.login(demo("admin"));
  // Only the trailing U+202E makes this unsafe; "Teacher" alone would pass.
  const std::string spoof = "Teacher\xe2\x80\xae";
  const auto profile =
      server.request("PATCH", "/api/me/profile", json{{"display_name", spoof}}.dump(), learner);
  EXPECT_EQ(profile.status, 400);
  EXPECT_EQ(profile.json.value("error", ""), "bad_characters");
  const auto event = server.post("/api/events",
                                 {{"title", "Exam\x1b[2J"},
                                  {"kind", "exam"},
                                  {"starts_at", "2026-05-01T09:00:00Z"},
                                  {"ends_at", "2026-05-01T10:00:00Z"}},
                                 learner);
  EXPECT_EQ(event.status, 400);
  EXPECT_EQ(event.json.value("error", ""), "bad_characters");
  // The title is a map from language to text. Length 10 keeps the NUL inside the literal.
  const auto book = server.post("/api/content/books",
                                {{"title", {{"en", std::string("Book\0title", 10)}}}}, publisher);
  EXPECT_EQ(book.status, 400);
  EXPECT_EQ(book.json.value("error", ""), "bad_title");
  // The import takes an array of user objects; one bad display name fails the request.
  const auto person = server.post(
      "/api/tenant/users",
      {{"users", {{{"email", "bidi@new.test"}, {"display_name", "Ad\xe2\x81\xa6min"}}}}}, admin);
  EXPECT_EQ(person.status, 400);
  // A message keeps its line breaks.
  const auto teacher = server.login(demo("teacher"));
  const auto made =
      server.post("/api/conversations", {{"participant_ids", {"u-learner"}}}, teacher);
  // ASSERT stops here so the id is never read from an error body.
  ASSERT_LT(made.status, 300) << made.body;
  EXPECT_EQ(server
                .post("/api/conversations/" + made.json["id"].get<std::string>() + "/messages",
                      {{"body", "Dear Ada,\n\tsee you\n"}}, teacher)
                .status,
            201);
}

}  // namespace
}  // namespace quillara::testing
