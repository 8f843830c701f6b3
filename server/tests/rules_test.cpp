// The pure rules: retention schedule, book access, formats, CSP hashes, paths.
#include "core/rules.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/crypto.h"
#include "http/static_site.h"
#include "service/release_service.h"

namespace quillara {
namespace {

using std::chrono::hours;

// Checks the same table: 2, 24 and 72 hours, then 168 for four failures or more.
TEST(RetentionRule, IntervalsGrowWithEachFailureAndStopAtAWeek) {
  const std::vector<std::pair<int, int>> table = {{1, 2}, {2, 24}, {3, 72}, {4, 168}, {9, 168}};
  for (const auto& [failures, interval] : table) {
    EXPECT_EQ(retention_interval(failures), hours(interval)) << failures;
  }
}

TEST(RetentionRule, AnswersOpenMoveAndResolveAnItem) {
  const TimePoint t0 = *parse_iso("2026-01-01T00:00:00Z");
  EXPECT_FALSE(retention_after_answer(std::nullopt, true, t0)) << "nothing to track";

  auto item = retention_after_answer(std::nullopt, false, t0);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->wrong_count, 1);
  EXPECT_EQ(item->next_review_at, t0 + hours(2));

  item = retention_after_answer(item, false, t0 + hours(5));
  EXPECT_EQ(item->wrong_count, 2);
  EXPECT_EQ(item->first_failed_at, t0);
  EXPECT_EQ(item->next_review_at, t0 + hours(5 + 24));

  // A right answer resolves the item but keeps its wrong_count. A further right answer on a
  // resolved item returns no item.
  item = retention_after_answer(item, true, t0 + hours(40));
  EXPECT_TRUE(item->resolved);
  EXPECT_EQ(item->wrong_count, 2);
  EXPECT_FALSE(retention_after_answer(item, true, t0 + hours(41))) << "already resolved";

  item = retention_after_answer(item, false, t0 + hours(50));
  EXPECT_FALSE(item->resolved);
  EXPECT_EQ(item->wrong_count, 1);
  EXPECT_EQ(item->first_failed_at, t0 + hours(50));
}

TEST(BookAccessRule, WhoMayReadABook) {
  // Builds a one-membership viewer from a tenant and a role.
  auto viewer = [](std::string tenant, Role role) {
    return std::vector<Membership>{{std::move(tenant), role}};
  };
  // The two books differ only in the second field. mine and childs copy the published book and set
  // one enrolment flag each.
  BookAccessFacts published{"t-pub", true, false, {"t-school"}, false};
  BookAccessFacts draft{"t-pub", false, false, {"t-school"}, false};
  BookAccessFacts mine = published;
  mine.self_enrolled = true;
  BookAccessFacts childs = published;
  childs.linked_learner_enrolled = true;

  struct Case {
    std::vector<Membership> who;
    BookAccessFacts book;
    bool allowed;
    const char* why;
  };
  // The publisher's own tenant sees drafts. School staff see only published books their school
  // enrols in. Learners need self_enrolled and parents need linked_learner_enrolled, and a super
  // admin sees even drafts. An empty membership list is refused.
  const std::vector<Case> cases = {
      {viewer("t-pub", Role::kPublisherEditor), draft, true, "own publisher, draft"},
      {viewer("t-other", Role::kPublisherOwner), published, false, "another publisher"},
      {viewer("t-school", Role::kLearner), published, false, "learner not enrolled"},
      {viewer("t-school", Role::kLearner), mine, true, "learner enrolled"},
      {viewer("t-school", Role::kTeacher), published, true, "teacher of an enrolling school"},
      {viewer("t-other-school", Role::kSchoolAdmin), published, false, "another school"},
      {viewer("t-school", Role::kTeacher), draft, false, "teachers never see drafts"},
      {viewer("t-school", Role::kParent), childs, true, "parent of an enrolled learner"},
      {viewer("t-school", Role::kCoach), published, false, "coach without such learner"},
      {viewer("t-platform", Role::kSuperAdmin), draft, true, "platform administrator"},
      {{}, published, false, "no membership"},
  };
  for (const auto& c : cases) EXPECT_EQ(can_read_book(c.who, c.book), c.allowed) << c.why;
}

TEST(ContentRules, TopicsAndFieldFormats) {
  using nlohmann::json;
  // English wins over Turkish, and Turkish is used when it is the only language. A plain string is
  // used as it is, and null falls back to the id given first.
  EXPECT_EQ(topic_of("c1", json{{"tr", "Işık"}, {"en", "Light"}}), "Light");
  EXPECT_EQ(topic_of("c1", json{{"tr", "Işık"}}), "Işık");
  EXPECT_EQ(topic_of("c1", "Plain"), "Plain");
  EXPECT_EQ(topic_of("c1", json(nullptr)), "c1");

  // Needs a leading # and six hex digits; letters may be of either case.
  EXPECT_TRUE(is_hex_colour("#8f1E1e"));
  EXPECT_FALSE(is_hex_colour("8f1e1e"));
  EXPECT_FALSE(is_hex_colour("#8f1e1"));
  EXPECT_TRUE(is_image_reference("https://cdn.example/logo.svg"));
  EXPECT_TRUE(is_image_reference("/media/public/logo/a.png"));
  // Refused here: plain http, javascript:, ".." steps, a quote character and data: URIs.
  for (const char* bad : {"http://x/y.png", "javascript:alert(1)", "/media/../quillara.db",
                          "https://x/\"onerror=1", "data:image/png;base64,AAAA"}) {
    EXPECT_FALSE(is_image_reference(bad)) << bad;
  }
  // Surrounding spaces and the newline are trimmed, and the rest is lowercased.
  EXPECT_EQ(normalise_email("  Ada@Example.ORG \n"), "ada@example.org");
  EXPECT_TRUE(is_plausible_email("a@b.co"));
  EXPECT_FALSE(is_plausible_email("a@b"));
  EXPECT_FALSE(is_plausible_email("a b@c.de"));
}

TEST(ContentRules, QuestionsScoresAndNoteTexts) {
  using nlohmann::json;
  const json two = json::array({"a", "b"});
  // Only quiz kinds count. Two entries pass and one fails, and when both keys are present options
  // alone decides.
  EXPECT_TRUE(is_question("quiz-mcq", {{"options", two}}));
  EXPECT_TRUE(is_question("quiz-listening", {{"choices", two}, {"correct", "1"}}));
  EXPECT_FALSE(is_question("quiz-mcq", {{"options", json::array({"a"})}, {"choices", two}}))
      << "options win over choices";
  EXPECT_FALSE(is_question("quiz-mcq", json::object()));
  EXPECT_FALSE(is_question("rich-text", {{"options", two}}));
  EXPECT_FALSE(is_question("quiz-mcq", nullptr));

  // right of questions → score, halves up.
  const int scores[][3] = {{0, 4, 0},  {1, 4, 25}, {1, 8, 13},  {3, 8, 38},
                           {1, 3, 33}, {2, 3, 67}, {4, 4, 100}, {1, 0, 0}};
  // The score is a rounded percentage with halves going up: 1 of 8 is 12.5, giving 13, and 3 of 8
  // is 37.5, giving 38. Zero questions score 0.
  for (const auto& s : scores) {
    EXPECT_EQ(assignment_score(s[0], s[1]), s[2]) << s[0] << " of " << s[1];
  }

  EXPECT_EQ(trim(" \t a b \n"), "a b");
  EXPECT_EQ(trim("   "), "");
  // Counts characters, not bytes: four characters of one to four bytes give 4.
  EXPECT_EQ(text_length("aé€😀"), 4u);
  EXPECT_TRUE(is_note_colour("pink"));
  EXPECT_FALSE(is_note_colour("Pink"));
}

TEST(SiteRules, InlineScriptHashesAndPolicy) {
  // crypto::init runs before any hashing in this test.
  crypto::init();
  const std::string html =
      "<script src=\"a.js\"></script><script>alert(1)</script>"
      "<SCRIPT type=\"module\">x()</SCRIPT><script nonce=\"__QUILLARA_SCRIPT_NONCE__\"></script>";
  // Only inline scripts with a body are hashed. The src script and the empty nonce script are
  // skipped, the upper-case SCRIPT tag is still found, and each hash covers only the text between
  // the tags.
  const auto hashes = http::inline_script_hashes(html);
  ASSERT_EQ(hashes.size(), 2u);
  EXPECT_EQ(hashes[0], "'sha256-" + crypto::sha256_base64("alert(1)") + "'");
  EXPECT_EQ(hashes[1], "'sha256-" + crypto::sha256_base64("x()") + "'");
  const auto policy = http::content_security_policy(hashes);
  // The policy must begin with default-src and then script-src with 'self' followed by the hashes.
  EXPECT_EQ(policy.rfind("default-src 'self'; script-src 'self' 'sha256-", 0), 0u);
  EXPECT_NE(policy.find("style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
                        "img-src 'self' data: blob: https:; media-src 'self' blob: https:; "
                        "connect-src 'self'; object-src 'none'; base-uri 'self'; frame-src 'none'"),
            std::string::npos);
}

TEST(SiteRules, SafeJoinStaysInsideItsFolder) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "quillara-safe-join-test";
  fs::create_directories(root / "sub");
  std::error_code ec;
  // The link leads out of root so that a path through it can be checked. The error code is
  // ignored, so the test still runs where links cannot be made.
  fs::create_symlink("/etc", root / "sub" / "escape", ec);
  EXPECT_EQ(http::safe_join(root, "sub/file.txt"), root / "sub" / "file.txt");
  // Refused here: parent steps, dot files, backslash separators, empty and absolute paths, and the
  // path through the outward link.
  for (const char* bad :
       {"../x", "sub/../../x", ".hidden", "sub/..", "a\\..\\b", "", "/", "sub/escape/passwd"}) {
    EXPECT_FALSE(http::safe_join(root, bad)) << bad;
  }
  fs::remove_all(root, ec);
}

TEST(ReleaseManifest, KeepsOnlyCompleteRecords) {
  using nlohmann::json;
  // A 64-character sha256 passes, while android's "short" value drops that whole record.
  const std::string sha(64, 'a');
  const json manifest = {
      {"desktop",
       {{"version", "0.2.11"},
        {"url", "http://h/downloads/q.exe"},
        {"sha256", sha},
        {"sig", "c2ln"},
        {"notes", {{"en", "Fixes"}}}}},
      {"android", {{"version", "0.2.11"}, {"url", "http://h/q.apk"}, {"sha256", "short"}}},
      {"channel", "stable"}};
  // Complete records are copied unchanged and incomplete ones are dropped. Other keys such as
  // channel pass through.
  const auto out = service::validated_releases(manifest);
  EXPECT_EQ(out["desktop"], manifest["desktop"]);
  EXPECT_FALSE(out.contains("android"));
  EXPECT_EQ(out["channel"], "stable");
  // A record with only a url, or with version "1.x", is dropped.
  EXPECT_FALSE(service::validated_releases({{"desktop", {{"url", "u"}}}}).contains("desktop"));
  EXPECT_FALSE(service::validated_releases({{"desktop", {{"version", "1.x"}, {"url", "u"}}}})
                   .contains("desktop"));
}

}  // namespace
}  // namespace quillara
