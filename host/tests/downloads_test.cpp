#include "core/downloads.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quillara {
namespace {

TEST(SafeFileName, ProposesAPlainNameInTheChosenFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"calendar-2026-12-17.ics", "calendar-2026-12-17.ics"},
      {"question bank.csv", "question bank.csv"},
      {"تقرير الأسبوع.pdf", "تقرير الأسبوع.pdf"},
      // no folders: separators of either system become part of the name
      {"../../.bashrc", "_.._.bashrc"},
      {"/etc/passwd", "_etc_passwd"},
      {"..\\..\\boot.ini", "_.._boot.ini"},
      {"a/b\\c.txt", "a_b_c.txt"},
      // no hidden files, no "." or ".."
      {".profile", "profile"},
      {" . .hidden.csv", "hidden.csv"},
      {"..", "download"},
      {".", "download"},
      // control characters go, whatever their place
      {"re\nport\t.csv", "report.csv"},
      {"\x1b[31mred.ics", "[31mred.ics"},
      {std::string("nul\0byte.ics", 12), "nulbyte.ics"},
      {"del\x7f.ics", "del.ics"},
      // trailing dots and spaces are dropped (Windows would drop them too)
      {"export.json. . ", "export.json"},
      // nothing usable left
      {"", "download"},
      {"   ", "download"},
      {"\r\n", "download"},
  };
  for (const auto& [suggested, expected] : cases) {
    EXPECT_EQ(safe_file_name(suggested), expected) << suggested;
  }
}

TEST(SafeFileName, CutsALongNameAtACharacterBoundaryKeepingItsExtension) {
  const std::string long_ascii = std::string(300, 'a') + ".ics";
  const auto ascii = safe_file_name(long_ascii);
  EXPECT_EQ(ascii.size(), 255U);
  EXPECT_TRUE(ascii.ends_with("a.ics"));

  // Two bytes per letter: a cut must not leave half a letter behind.
  std::string arabic;
  for (int i = 0; i < 200; ++i) {
    arabic += "ب";
  }
  const auto cut = safe_file_name(arabic + ".csv");
  EXPECT_LE(cut.size(), 255U);
  EXPECT_TRUE(cut.ends_with("ب.csv"));
  EXPECT_EQ((cut.size() - 4) % 2, 0U);

  // A long tail after the last dot is no extension: the name is cut plainly.
  const auto tail = safe_file_name("report." + std::string(300, 'x'));
  EXPECT_EQ(tail.size(), 255U);
  EXPECT_TRUE(tail.starts_with("report.x"));
}

TEST(DownloadEventDetail, SaysWhereTheFileWentOrWhyNot) {
  EXPECT_EQ(download_event_detail(DownloadStatus::kSaved, "/home/a/Downloads/x.ics"),
            (Json{{"status", "saved"}, {"path", "/home/a/Downloads/x.ics"}}));
  EXPECT_EQ(download_event_detail(DownloadStatus::kCancelled), (Json{{"status", "cancelled"}}));
  EXPECT_EQ(download_event_detail(DownloadStatus::kNotWritten),
            (Json{{"status", "failed"}, {"reason", "write"}}));
  EXPECT_EQ(download_event_detail(DownloadStatus::kNotReceived),
            (Json{{"status", "failed"}, {"reason", "transfer"}}));
}

}  // namespace
}  // namespace quillara
