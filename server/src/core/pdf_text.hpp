#pragma once
// The text of a PDF, page by page, read with Poppler.
#include <chrono>
#include <cstdint>
#include <functional>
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
  kTooMuchText,  // more text than allowed
  kTimedOut,     // reading took longer than allowed (or more processor time, or memory)
  kCancelled,    // the caller stopped waiting
};

struct ReadError {
  ReadFailure failure;
  int page_count = 0;  // for kTooManyPages
};

// Reads every page of the PDF in `bytes`; at most `max_pages` pages and `max_text_bytes` bytes
// of text are accepted.
std::variant<DocumentText, ReadError> read_text(std::string_view bytes, int max_pages,
                                                std::size_t max_text_bytes = SIZE_MAX);

struct IsolatedLimits {
  std::chrono::milliseconds deadline{120'000};  // wall-clock time, processor time alike
  std::size_t max_text_bytes = std::size_t{8} * 1024 * 1024;
  std::size_t memory_bytes = std::size_t{1024} * 1024 * 1024;  // beyond what the server has
};

// read_text in a child process: a PDF built to take hours or gigabytes (a page stream that
// inflates without end) cannot be interrupted inside the library, but a process can. The child
// is killed when the deadline passes or `cancelled` answers true (checked several times a
// second), and has processor time and memory limits of its own.
std::variant<DocumentText, ReadError> read_text_isolated(std::string_view bytes, int max_pages,
                                                         const IsolatedLimits& limits,
                                                         const std::function<bool()>& cancelled);

}  // namespace quillara::pdf
