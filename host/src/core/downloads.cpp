/*
 * Sanitises a page-suggested download name and builds the JSON detail of the download event.
 * safe_file_name filters characters and trims dots and spaces, then hands the result to shortened,
 * which uses utf8_prefix to cut an over-long stem without splitting a character.
 */
#include "core/downloads.hpp"

#include <cstddef>

namespace quillara {
namespace {

// The longest file name common Linux and Windows file systems take, in bytes.
constexpr std::size_t kMaxNameBytes = 255;
// A longer tail is no extension worth keeping.
constexpr std::size_t kMaxExtensionBytes = 16;

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool is_trimmed(char c) { return c == '.' || c == ' '; }

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// The first `bytes` bytes of `text`, not cutting a UTF-8 sequence in two.
std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
  if (bytes >= text.size()) {
    return text;
  }
  // Steps back while the byte at the cut point continues a sequence, so the cut lands before a
  // lead byte; e.g. cutting "aé" (3 bytes) at 2 gives "a".
  while (bytes > 0 && is_utf8_continuation(text[bytes])) {
    --bytes;
  }
  return text.substr(0, bytes);
}

std::string shortened(const std::string& name) {
  if (name.size() <= kMaxNameBytes) {
    return name;
  }
  const auto dot = name.rfind('.');
  // The extension is kept only when the dot is not the first byte and the tail, dot included, is
  // at most 16 bytes; otherwise the whole name is the stem.
  const std::string_view extension =
      dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxExtensionBytes
          ? std::string_view(name).substr(dot)
          : std::string_view();
  const auto stem = std::string_view(name).substr(0, name.size() - extension.size());
  return std::string(utf8_prefix(stem, kMaxNameBytes - extension.size())) + std::string(extension);
}

}  // namespace

std::string safe_file_name(std::string_view suggested) {
  std::string name;
  name.reserve(suggested.size());
  for (const char c : suggested) {
    if (c == '/' || c == '\\') {
      name += '_';
    } else if (!is_control(static_cast<unsigned char>(c))) {
      name += c;
    }
  }
  // A name of only dots and spaces, or one emptied by filtering, gets the fallback; e.g. ".."
  // becomes "download".
  const auto first = name.find_first_not_of(". ");
  if (first == std::string::npos) {
    return std::string(kFallbackFileName);
  }
  name.erase(0, first);
  while (!name.empty() && is_trimmed(name.back())) {
    name.pop_back();
  }
  return shortened(name);
}

Json download_event_detail(DownloadStatus status, std::string_view path) {
  switch (status) {
    case DownloadStatus::kSaved:
      return Json{{"status", "saved"}, {"path", std::string(path)}};
    case DownloadStatus::kCancelled:
      return Json{{"status", "cancelled"}};
    case DownloadStatus::kNotWritten:
      return Json{{"status", "failed"}, {"reason", "write"}};
    case DownloadStatus::kNotReceived:
      break;
  }
  return Json{{"status", "failed"}, {"reason", "transfer"}};
}

}  // namespace quillara
