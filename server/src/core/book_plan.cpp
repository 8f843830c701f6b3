/*
 * Turns extracted PDF page text into chapters made of headed pages with paragraphs. plan picks
 * chapter start pages from outline titles found in the page text, else from first lines that look
 * like headings, else every ten pages. It then cuts the document at those starts and runs each
 * page through page_of, which may lift the opening line into a heading and hands the rest to
 * paragraphs. to_html renders one planned page. trim_spaces and normalized bring outline titles,
 * page lines and chapter titles into one form so they can be compared as text.
 */
#include "core/book_plan.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>

#include "core/language.hpp"
#include "core/text.hpp"

namespace quillara::book_plan {

namespace {

// Drops leading and trailing spaces and tabs and collapses each inner run of them into one space,
// so "  a \t b " becomes "a b".
std::string trim_spaces(const std::string& s) {
  std::string out;
  bool space = false;
  for (const char c : s) {
    if (c == ' ' || c == '\t') {
      space = !out.empty();
      continue;
    }
    if (space) {
      out.push_back(' ');
      space = false;
    }
    out.push_back(c);
  }
  return out;
}

std::string normalized(const std::string& s) { return language::lower(trim_spaces(s)); }

// Gives the index of the first line that is not blank after trimming, or nullopt for a page with
// no text.
std::optional<std::size_t> first_text_line(const pdf::PageText& page) {
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    if (!trim_spaces(page.lines[i]).empty()) {
      return i;
    }
  }
  return std::nullopt;
}

// Counts runs of characters other than ' '; a tab does not separate words.
std::size_t word_count(const std::string& s) {
  std::size_t n = 0;
  bool in_word = false;
  for (const char c : s) {
    const bool blank = c == ' ';
    n += (!blank && !in_word) ? 1 : 0;
    in_word = !blank;
  }
  return n;
}

// A short line that opens the page in a larger type and does not end like a sentence.
bool is_title_like(const std::string& line) {
  // The larger type is checked by the caller; this function checks only length and ending: one to
  // eight words, not ending in '.' or ','.
  const auto words = word_count(line);
  return words >= 1 && words <= 8 && !line.ends_with('.') && !line.ends_with(',');
}

std::string chapter_word(const std::string& language) {
  static const std::map<std::string, std::string> words = {{"en", "Chapter"},  {"nl", "Hoofdstuk"},
                                                           {"tr", "Bölüm"},    {"de", "Kapitel"},
                                                           {"fr", "Chapitre"}, {"es", "Capítulo"}};
  const auto it = words.find(language);
  // Any other language code gets the English word.
  return it == words.end() ? "Chapter" : it->second;
}

PlannedPage page_of(const pdf::PageText& page, bool with_heading) {
  PlannedPage out;
  std::vector<std::string> lines = page.lines;
  if (with_heading) {
    if (const auto first = first_text_line(page)) {
      // Every line before the heading is blank, so erasing up to and including the heading loses
      // no text.
      out.heading = trim_spaces(lines[*first]);
      lines.erase(lines.begin(), lines.begin() + static_cast<long>(*first) + 1);
    }
  }
  out.paragraphs = paragraphs(lines);
  return out;
}

// Chapter start pages, by the outline: each entry starts at the first page (from the previous
// start on) whose text holds its title.
std::vector<std::pair<std::size_t, std::string>> outline_starts(const pdf::DocumentText& doc) {
  std::vector<std::string> texts;
  texts.reserve(doc.pages.size());
  for (const auto& p : doc.pages) {
    std::string joined;
    for (const auto& l : p.lines) {
      joined += l;
      joined += ' ';
    }
    // Each page becomes one string in the same normalized form as the titles; lines are joined
    // with a space, so a title broken across two lines still matches.
    texts.push_back(normalized(joined));
  }
  std::vector<std::pair<std::size_t, std::string>> starts;
  std::size_t from = 0;
  for (const auto& entry : doc.outline) {
    const std::string title = trim_spaces(entry);
    const std::string needle = normalized(title);
    if (needle.empty()) {
      // An entry that is blank after trimming cannot be located and is skipped.
      continue;
    }
    for (std::size_t i = from; i < texts.size(); ++i) {
      if (texts[i].find(needle) != std::string::npos) {
        // Two entries on one page: the later one wins that page.
        if (!starts.empty() && starts.back().first == i) {
          starts.back().second = title;
        } else {
          starts.emplace_back(i, title);
        }
        // The search resumes at the same page rather than the next, so a later entry can share it;
        // an entry found on no page is dropped and leaves the search position unchanged.
        from = i;
        break;
      }
    }
  }
  return starts;
}

std::vector<std::pair<std::size_t, std::string>> heading_starts(const pdf::DocumentText& doc) {
  std::vector<std::pair<std::size_t, std::string>> pattern;
  std::vector<std::pair<std::size_t, std::string>> larger;
  for (std::size_t i = 0; i < doc.pages.size(); ++i) {
    const auto& page = doc.pages[i];
    const auto first = first_text_line(page);
    if (!first) {
      continue;
    }
    const std::string line = trim_spaces(page.lines[*first]);
    if (is_chapter_heading(line)) {
      pattern.emplace_back(i, line);
    } else if (page.first_line_larger && is_title_like(line)) {
      larger.emplace_back(i, line);
    }
  }
  // Only each page's first text line is tested. Pages whose line matches a heading pattern win
  // outright; title-like lines in larger type are used only when no page matched a pattern.
  return pattern.empty() ? larger : pattern;
}

}  // namespace

bool is_chapter_heading(const std::string& line) {
  static const std::regex word(
      R"(^(chapter|unit|lesson|part|hoofdstuk|les|deel|bölüm|ünite|kısım|kapitel|lektion|teil|)"
      R"(chapitre|leçon|partie|capítulo|lección|parte|tema)\s+([0-9]+|[ivxlc]+)\b.*)",
      std::regex::icase);
  static const std::regex numbered(R"(^[0-9]{1,2}\.?\s+\S.*)");
  static const std::regex turkish(R"(^[0-9]{1,2}\.\s*(bölüm|ünite)\b.*)", std::regex::icase);
  // Lines longer than 120 characters, lines of more than twelve words and lines ending in '.' are
  // treated as sentences, not headings.
  if (line.size() > 120 || word_count(line) > 12 || line.ends_with('.')) {
    return false;
  }
  const std::string lowered = language::lower(line);
  // The keyword and Turkish forms are matched against lowered text, ignoring case. The numbered
  // form "3. Tides" is matched against the line as written and allows only one or two digits, so
  // "2024 Report" does not match.
  return std::regex_match(lowered, word) || std::regex_match(lowered, turkish) ||
         std::regex_match(line, numbered);
}

std::vector<std::string> paragraphs(const std::vector<std::string>& lines) {
  std::vector<std::string> trimmed;
  std::size_t longest = 0;
  for (const auto& l : lines) {
    trimmed.push_back(trim_spaces(l));
    // The longest trimmed line stands for the full line width of the page.
    longest = std::max(longest, trimmed.back().size());
  }
  std::vector<std::string> out;
  std::string current;
  auto close = [&] {
    if (!current.empty()) {
      out.push_back(std::move(current));
      current.clear();
    }
  };
  for (const auto& line : trimmed) {
    if (line.empty()) {
      close();
      continue;
    }
    if (current.empty()) {
      current = line;
    } else if (current.size() >= 2 && current.back() == '-' &&
               std::isalpha(static_cast<unsigned char>(current[current.size() - 2])) != 0) {
      // A word split as "exam-" and "ple" is joined as "example"; a hyphen after a digit or a
      // space, as in "10-", is kept and followed by a space.
      current.pop_back();
      current += line;
    } else {
      current += ' ';
      current += line;
    }
    const char last = line.back();
    const bool ends_sentence = last == '.' || last == '!' || last == '?' || last == ':';
    // A line that ends a sentence closes the paragraph only if it is shorter than three quarters
    // of the longest line. With the longest at 80, a 50-character line closes the paragraph (200 <
    // 240), but a 70-character line does not (280 < 240 fails).
    if (ends_sentence && line.size() * 4 < longest * 3) {
      close();
    }
  }
  close();
  return out;
}

std::string to_html(const PlannedPage& page) {
  auto escape = [](const std::string& s) {
    std::string out;
    append_html_escaped(out, s);
    return out;
  };
  std::string html;
  // A page without a heading gets no heading element.
  if (!page.heading.empty()) {
    html += "<h3>" + escape(page.heading) + "</h3>";
  }
  for (const auto& p : page.paragraphs) {
    html += "<p>" + escape(p) + "</p>";
  }
  return html;
}

Plan plan(const pdf::DocumentText& doc, const std::string& language) {
  Plan out;
  // Outline titles come first; heading lines are tried only when no outline entry was found in any
  // page text.
  auto starts = outline_starts(doc);
  out.source = ChapterSource::kOutline;
  if (starts.empty()) {
    starts = heading_starts(doc);
    out.source = ChapterSource::kHeadings;
  }
  if (starts.empty()) {
    out.source = ChapterSource::kFixed;
    // Fixed chapters start at pages 0, 10, 20 … and are numbered from 1, so page 25 falls in
    // "Chapter 3".
    for (std::size_t i = 0; i < doc.pages.size(); i += kPagesPerFixedChapter) {
      starts.emplace_back(
          i, chapter_word(language) + " " + std::to_string(i / kPagesPerFixedChapter + 1));
    }
  }
  // Pages before the first start belong to the first chapter.
  starts.front().first = 0;
  // A chapter whose first page opens with its title gets that line as the page's heading.
  const bool headings = out.source != ChapterSource::kFixed;
  for (std::size_t c = 0; c < starts.size(); ++c) {
    const std::size_t begin = starts[c].first;
    // Starts rise strictly, so each chapter runs from its start page up to the next chapter's
    // start, and the last chapter runs to the end of the document.
    const std::size_t end = c + 1 < starts.size() ? starts[c + 1].first : doc.pages.size();
    PlannedChapter chapter{starts[c].second, {}};
    for (std::size_t i = begin; i < end; ++i) {
      const auto first = first_text_line(doc.pages[i]);
      // Only a chapter's first page is tested, and its first line must equal the title exactly.
      // When the first chapter's start was moved back to page 0, its title line on the original
      // start page stays an ordinary paragraph.
      const bool opens = headings && i == begin && first &&
                         trim_spaces(doc.pages[i].lines[*first]) == starts[c].second;
      chapter.pages.push_back(page_of(doc.pages[i], opens));
    }
    out.chapters.push_back(std::move(chapter));
  }
  return out;
}

}  // namespace quillara::book_plan
