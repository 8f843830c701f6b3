#pragma once
// How the text of a PDF becomes a book: chapters from the outline, else from heading lines,
// else ten pages at a time; each page's text as simple paragraphs.
#include <string>
#include <vector>

#include "core/pdf_text.hpp"

namespace quillara::book_plan {

struct PlannedPage {
  std::string heading;                  // a heading line opening the page; may be empty
  std::vector<std::string> paragraphs;  // plain text
};

struct PlannedChapter {
  std::string title;
  std::vector<PlannedPage> pages;
};

enum class ChapterSource { kOutline, kHeadings, kFixed };

struct Plan {
  std::vector<PlannedChapter> chapters;
  ChapterSource source = ChapterSource::kFixed;
};

inline constexpr int kPagesPerFixedChapter = 10;

// `language` names the fallback chapters ("Chapter 3", "Hoofdstuk 3", …).
Plan plan(const pdf::DocumentText& doc, const std::string& language);

// Paragraphs of a page's lines: blank lines and short lines that end a sentence close a
// paragraph; words hyphenated across lines are joined.
std::vector<std::string> paragraphs(const std::vector<std::string>& lines);

// Whether a line reads like a chapter heading ("Chapter 4", "3. Tides", "Hoofdstuk 2 …").
bool is_chapter_heading(const std::string& line);

// The page's paragraphs as HTML, every text escaped.
std::string to_html(const PlannedPage& page);

}  // namespace quillara::book_plan
