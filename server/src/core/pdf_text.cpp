#include "core/pdf_text.hpp"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <poppler-toc.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillara::pdf {

namespace {

std::string utf8(const poppler::ustring& s) {
  const auto bytes = s.to_utf8();
  return {bytes.begin(), bytes.end()};
}

// Poppler reports damage on standard error; a damaged upload is answered, not logged.
void quiet(const std::string& /*message*/, void* /*closure*/) {}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n' || c == '\f') {
      lines.push_back(std::move(line));
      line.clear();
    } else if (c != '\r') {
      line.push_back(c);
    }
  }
  if (!line.empty()) {
    lines.push_back(std::move(line));
  }
  return lines;
}

// Whether the words of the top line are set at least a quarter larger than the page's median.
bool first_line_larger(const poppler::page& page) {
  auto boxes = page.text_list(poppler::page::text_list_include_font);
  if (boxes.size() < 2) {
    return false;
  }
  std::vector<double> sizes;
  sizes.reserve(boxes.size());
  for (const auto& b : boxes) {
    sizes.push_back(b.get_font_size());
  }
  auto median = sizes;
  std::nth_element(median.begin(), median.begin() + static_cast<long>(median.size() / 2),
                   median.end());
  const double body = median[median.size() / 2];
  const double top = boxes.front().bbox().top();
  double first = 0;
  for (const auto& b : boxes) {
    if (std::abs(b.bbox().top() - top) < b.bbox().height() / 2) {
      first = std::max(first, b.get_font_size());
    }
  }
  return body > 0 && first >= body * 1.25;
}

}  // namespace

std::variant<DocumentText, ReadError> read_text(std::string_view bytes, int max_pages) {
  poppler::set_debug_error_function(quiet, nullptr);
  if (bytes.size() < 5 || bytes.substr(0, 5) != "%PDF-") {
    return ReadError{ReadFailure::kBroken};
  }
  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!doc) {
    // Poppler cannot tell a wrong password from damage here; an encryption dictionary can.
    return ReadError{bytes.find("/Encrypt") != std::string_view::npos ? ReadFailure::kEncrypted
                                                                      : ReadFailure::kBroken};
  }
  if (doc->is_locked() || doc->is_encrypted()) {
    return ReadError{ReadFailure::kEncrypted};
  }
  const int count = doc->pages();
  if (count <= 0) {
    return ReadError{ReadFailure::kNoPages};
  }
  if (count > max_pages) {
    return ReadError{ReadFailure::kTooManyPages, count};
  }
  DocumentText out;
  out.title = utf8(doc->info_key("Title"));
  if (std::unique_ptr<poppler::toc> toc(doc->create_toc()); toc && toc->root()) {
    for (auto* item : toc->root()->children()) {
      out.outline.push_back(utf8(item->title()));
    }
  }
  out.pages.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    PageText text;
    if (page) {
      const auto raw = page->text(poppler::rectf(), poppler::page::physical_layout).to_utf8();
      text.lines = split_lines(std::string(raw.begin(), raw.end()));
      text.first_line_larger = first_line_larger(*page);
    }
    out.pages.push_back(std::move(text));
  }
  return out;
}

}  // namespace quillara::pdf
