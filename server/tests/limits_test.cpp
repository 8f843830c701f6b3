// The pure guards of requests: media paths, file signatures, the authorization header, what a
// temporary password allows, the sign-in limiter's memory and the password-hash gate.
#include <gtest/gtest.h>

#include "core/clock.hpp"
#include "core/media_rules.hpp"
#include "core/rate_limiter.hpp"
#include "core/session_rules.hpp"
#include "http/errors.hpp"
#include "service/hash_gate.hpp"

namespace quillara {
namespace {

TEST(MediaRules, DotSegmentsAreRefusedHoweverEncoded) {
  // Percent-encoding is undone as many times as it appears: "%25252e" decodes to "%252e", then to
  // "%2e" and then to "."; this means nesting does not hide a dot segment. Empty segments, a
  // trailing slash, hidden names, and encoded slashes or backslashes are refused as well.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"books/bk-light/tone.wav", true},
      {"public/logos/inkwell.svg", true},
      {"avatar/a%20b.png", true},
      {"../data/quillara.db", false},
      {"books/%2e%2e/x", false},
      {"books/%2E%2e/x", false},
      {"books/%252e%252e/x", false},
      {"books/%25252e%25252e/x", false},
      {"books/.hidden", false},
      {"books/a%2fb/x", false},
      {"books/a%5cb", false},
      {"books//x", false},
      {"books/x/", false},
      {"", false},
  };
  for (const auto& [path, safe] : cases) {
    EXPECT_EQ(is_safe_media_path(path), safe) << path;
  }
  // An image reference may end with a query such as ?v=2, but its path goes through the same
  // dot-segment check.
  EXPECT_TRUE(is_safe_image_reference("/media/public/logo.png?v=2"));
  EXPECT_FALSE(is_safe_image_reference("/media/%2e%2e/quillara.db"));
  // Only paths under books/ carry a book id, taken from the second segment; any other prefix gives
  // nullopt.
  EXPECT_EQ(media_book_id("books/bk-light/tone.wav"), "bk-light");
  EXPECT_EQ(media_book_id("avatar/x.png"), std::nullopt);
}

TEST(MediaRules, BytesMustMatchTheDeclaredType) {
  struct Case {
    const char* type;
    std::string bytes;
    bool matches;
  };
  // Some pairs share their first bytes and differ only later, so looking at the opening bytes
  // alone would accept the wrong type. An empty body and text/html never match.
  const std::vector<Case> cases = {
      {"image/png", std::string("\x89PNG\r\n\x1A\n", 8) + "rest", true},
      {"image/png", "GIF89a....", false},
      {"image/jpeg", "\xFF\xD8\xFF\xE0", true},
      {"image/gif", "GIF87a", true},
      {"image/webp", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), true},
      {"image/webp", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), false},
      {"image/svg+xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<svg/>", true},
      {"image/svg+xml", "<html><script>", false},
      {"audio/mpeg", "ID3\x04", true},
      {"audio/mpeg", "\xFF\xFB\x90", true},
      {"audio/mpeg", "OggS", false},
      {"audio/wav", std::string("RIFF\x24\0\0\0WAVE", 12), true},
      {"audio/ogg", "OggS\0", true},
      {"audio/webm", "\x1A\x45\xDF\xA3", true},
      {"audio/mp4",
       std::string("\0\0\0\x20"
                   "ftypM4A ",
                   12),
       true},
      {"application/pdf", "%PDF-1.7", true},
      {"application/pdf", "", false},
      {"text/html", "<html>", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(content_matches_type(c.type, c.bytes), c.matches) << c.type << " " << c.bytes;
  }
}

TEST(SessionRules, BearerSchemeIgnoresCase) {
  // The scheme is matched in any case and spaces around the token are trimmed, while a scheme with
  // no space after it, another scheme or an empty token all give "".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Bearer abc", "abc"},
      {"bearer abc", "abc"},
      {"BEARER  abc ", "abc"},
      {"Bearerabc", ""},
      {"Basic abc", ""},
      {"Bearer ", ""},
      {"", ""},
  };
  for (const auto& [header, token] : cases) {
    EXPECT_EQ(bearer_token_of(header), token) << header;
  }
  // With a temporary password, only POST /me/password and HEAD /me pass; PATCH /me and GET
  // /me/enrollments do not.
  EXPECT_TRUE(allowed_before_password_change("POST", "/me/password"));
  EXPECT_TRUE(allowed_before_password_change("HEAD", "/me"));
  EXPECT_FALSE(allowed_before_password_change("PATCH", "/me"));
  EXPECT_FALSE(allowed_before_password_change("GET", "/me/enrollments"));
}

TEST(RateLimiter, ForgetsIdleKeysAndStaysBounded) {
  ManualClock clock(TimePoint(std::chrono::hours(1000)));
  // Read by this test as 2 attempts per key within 60 s, with at most 3 keys kept.
  RateLimiter limiter(clock, 2, std::chrono::seconds(60), 3);
  // Trace: two records for "a" fill its limit, the third is refused, and undo gives back one
  // place. Recording "b" to "e" pushes out the least recently used keys until 3 remain, but the
  // blocked "a" stays. After 61 s with no activity, every key is gone.
  EXPECT_TRUE(limiter.try_record("a"));
  EXPECT_TRUE(limiter.try_record("a"));
  EXPECT_FALSE(limiter.try_record("a")) << "the check and the count are one step";
  EXPECT_TRUE(limiter.blocked("a"));
  limiter.undo("a");
  EXPECT_TRUE(limiter.try_record("a")) << "an undone attempt frees its place";
  for (const char* key : {"b", "c", "d", "e"}) {
    limiter.record(key);
  }
  EXPECT_EQ(limiter.size(), 3u) << "past the bound the least recently used key goes";
  EXPECT_TRUE(limiter.blocked("a")) << "but never a key that has reached its limit";
  EXPECT_FALSE(limiter.blocked("b"));
  clock.advance(std::chrono::seconds(61));
  EXPECT_EQ(limiter.size(), 0u) << "keys idle for a whole window are forgotten";
}

TEST(HashGate, QueuesThenRefusesWith503) {
  using service::HashGate;
  // Read by these cases as one running hash, no queue and a wait of 1000 ms, so a second Slot is
  // refused at once with 503 and a Retry-After header.
  HashGate no_queue(1, 0, std::chrono::milliseconds(1000));
  {
    // A Slot keeps its place for as long as it exists; leaving the block frees it for the slot
    // taken on the following line.
    HashGate::Slot held(no_queue);
    try {
      HashGate::Slot second(no_queue);
      FAIL() << "a second hash ran past the bound";
    } catch (const http::ApiError& e) {
      EXPECT_EQ(e.status(), 503);
      ASSERT_EQ(e.headers.size(), 1u);
      EXPECT_EQ(e.headers[0].first, "Retry-After");
    }
  }
  HashGate::Slot freed(no_queue);  // released slots are reused

  // Here four may wait, but the wait ends after 10 ms while the only place is still held, so the
  // second Slot also throws.
  HashGate short_wait(1, 4, std::chrono::milliseconds(10));
  HashGate::Slot held(short_wait);
  EXPECT_THROW(HashGate::Slot waited(short_wait), http::ApiError);
}

}  // namespace
}  // namespace quillara
