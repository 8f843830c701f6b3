#pragma once
// The text of a PDF, page by page, read with Poppler.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillara::pdf {

struct PageText {
  std::vector<std::string> lines;  // as laid out on the page, blank lines kept
  // The first line is set noticeably larger than the body text of the page.
  bool first_line_larger = false;
};

struct DocumentText {
  std::string title;                 // from the document information; may be empty
  std::vector<std::string> outline;  // top-level outline entries, in order
  std::vector<PageText> pages;
};

enum class ReadFailure {
  kBroken,        // not a PDF, or damaged beyond reading
  kEncrypted,     // protected by a password or encryption
  kTooManyPages,  // more pages than allowed
  kNoPages,
};

struct ReadError {
  ReadFailure failure;
  int page_count = 0;  // for kTooManyPages
};

// Reads every page of the PDF in `bytes`; at most `max_pages` pages are accepted.
std::variant<DocumentText, ReadError> read_text(std::string_view bytes, int max_pages);

}  // namespace quillara::pdf
