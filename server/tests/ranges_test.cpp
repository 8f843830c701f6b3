// Reading a Range header: which slice, if any, a request for a body of a given size gets.
#include "http/ranges.hpp"

#include <gtest/gtest.h>

namespace quillara::http {
namespace {

// Only one satisfiable byte range gives kPartial. A missing end or one past the body is clamped,
// so "bytes=7-100" on 10 bytes gives first 7, length 3. A suffix counts back from the end, so
// "bytes=-3" gives first 10 - 3 = 7. The unit name is matched without case.
TEST(Ranges, OneByteRangeIsHonouredAndAnythingElseGetsTheWholeBody) {
  using Kind = RangeAnswer::Kind;
  struct Case {
    const char* header;
    std::uint64_t size;
    Kind kind;
    std::uint64_t first;
    std::uint64_t length;
  };
  const Case cases[] = {
      {"bytes=0-0", 10, Kind::kPartial, 0, 1},
      {"bytes=2-5", 10, Kind::kPartial, 2, 4},
      {"bytes=7-", 10, Kind::kPartial, 7, 3},
      {"bytes=7-100", 10, Kind::kPartial, 7, 3},
      {"bytes=-3", 10, Kind::kPartial, 7, 3},
      {"bytes=-30", 10, Kind::kPartial, 0, 10},
      {"Bytes=1-2", 10, Kind::kPartial, 1, 2},
      {"bytes=10-", 10, Kind::kUnsatisfiable, 0, 0},
      {"bytes=-0", 10, Kind::kUnsatisfiable, 0, 0},
      {"bytes=0-", 0, Kind::kUnsatisfiable, 0, 0},
      {"bytes=5-2", 10, Kind::kWhole, 0, 0},
      {"bytes=0-1,4-5", 10, Kind::kWhole, 0, 0},
      {"items=0-1", 10, Kind::kWhole, 0, 0},
      {"bytes=a-b", 10, Kind::kWhole, 0, 0},
      {"bytes=-", 10, Kind::kWhole, 0, 0},
      {"bytes=99999999999999999999999-", 10, Kind::kWhole, 0, 0},
  };
  for (const auto& c : cases) {
    const RangeAnswer r = parse_range(c.header, c.size);
    EXPECT_EQ(r.kind, c.kind) << c.header;
    // first and length are compared only for partial answers; for kWhole and kUnsatisfiable they
    // are left unchecked.
    if (c.kind == Kind::kPartial) {
      EXPECT_EQ(r.first, c.first) << c.header;
      EXPECT_EQ(r.length, c.length) << c.header;
    }
  }
}

// The header list comes first and the current tag second. A match anywhere in a comma list counts,
// as does a W/ weak tag or "*". An empty header matches nothing.
TEST(Ranges, EntityTagsMatchInListsAndWeakly) {
  EXPECT_TRUE(etag_matches("\"a\"", "\"a\""));
  EXPECT_TRUE(etag_matches("\"x\", W/\"a\"", "\"a\""));
  EXPECT_TRUE(etag_matches("*", "\"a\""));
  EXPECT_FALSE(etag_matches("\"b\"", "\"a\""));
  EXPECT_FALSE(etag_matches("", "\"a\""));
}

}  // namespace
}  // namespace quillara::http
