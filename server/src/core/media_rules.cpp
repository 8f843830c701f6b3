/*
 * Judges media paths and uploaded bytes before use. is_safe_media_path splits a relative path on
 * slashes and hands each segment to safe_segment, which percent-decodes it repeatedly and refuses
 * forbidden content at every round. is_safe_image_reference applies that check to /media/ links,
 * media_book_id reads the book folder from a path, and content_matches_type compares a declared
 * MIME type with the file's leading bytes.
 */
#include "core/media_rules.hpp"

#include <algorithm>
#include <cctype>

namespace quillara {

namespace {

// Returns 0 to 15 for a hex digit of either case and -1 otherwise.
int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// One round of percent-decoding; malformed escapes are kept as they are.
std::string percent_decoded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // An escape needs two characters after the percent sign: "%2F" becomes "/", while "%zz" or a
    // trailing "%4" is copied as is.
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = hex_value(s[i + 1]);
      const int lo = hex_value(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

bool safe_segment(std::string_view segment) {
  std::string text(segment);
  // Decode until nothing changes (bounded: each round shortens an encoded text).
  for (int round = 0; round < 8; ++round) {
    // Checked before every decoding round, so "%252F" passes twice and is refused on the third
    // check, once it has become "/". An empty segment, a leading dot (".", "..", hidden names),
    // either slash and control characters are refused.
    if (text.empty() || text.front() == '.' || text.find('/') != std::string::npos ||
        text.find('\\') != std::string::npos || std::any_of(text.begin(), text.end(), [](char c) {
          return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        })) {
      return false;
    }
    std::string next = percent_decoded(text);
    if (next == text) {
      return true;
    }
    text = std::move(next);
  }
  return false;  // encoded deeper than any honest client would
}

bool starts_with_bytes(std::string_view bytes, std::string_view prefix, std::size_t at = 0) {
  // The size check keeps substr from reading past the end; at gives the offset for signatures that
  // start later in the file.
  return bytes.size() >= at + prefix.size() && bytes.substr(at, prefix.size()) == prefix;
}

bool looks_like_svg(std::string_view bytes) {
  // Only the first 4096 bytes are inspected, and a fixed three-byte prefix is skipped before
  // looking for the first non-whitespace character.
  auto head = bytes.substr(0, 4096);
  if (starts_with_bytes(head, "\xEF\xBB\xBF")) {
    head.remove_prefix(3);
  }
  const auto first = head.find_first_not_of(" \t\r\n");
  // The head must open with '<' and contain "<svg" somewhere, matched case-sensitively.
  return first != std::string_view::npos && head[first] == '<' &&
         head.find("<svg") != std::string_view::npos;
}

}  // namespace

bool is_safe_media_path(std::string_view rel) {
  // Empty paths and paths over 1024 bytes are refused before splitting.
  if (rel.empty() || rel.size() > 1024) {
    return false;
  }
  std::size_t start = 0;
  // Using <= also checks the segment after a trailing slash, which is empty and refused; "a//b"
  // fails the same way.
  while (start <= rel.size()) {
    const auto slash = rel.find('/', start);
    const auto end = slash == std::string_view::npos ? rel.size() : slash;
    if (!safe_segment(rel.substr(start, end - start))) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

bool is_safe_image_reference(std::string_view ref) {
  constexpr std::string_view media = "/media/";
  if (ref.substr(0, media.size()) == media) {
    auto rel = ref.substr(media.size());
    // Query and fragment are cut before the path check, so "/media/x.png?v=2" is judged as
    // "x.png".
    rel = rel.substr(0, rel.find_first_of("?#"));
    return is_safe_media_path(rel);
  }
  // Any other reference must be an absolute https link; http and relative references are refused.
  return ref.substr(0, 8) == "https://";
}

std::optional<std::string> media_book_id(std::string_view rel) {
  constexpr std::string_view prefix = "books/";
  if (rel.substr(0, prefix.size()) != prefix) {
    return std::nullopt;
  }
  const auto rest = rel.substr(prefix.size());
  const auto slash = rest.find('/');
  // Example: "books/bk-1/a.png" gives "bk-1", while "books/bk-1" without a further slash and
  // "books//a" give nothing.
  if (slash == std::string_view::npos || slash == 0) {
    return std::nullopt;
  }
  return std::string(rest.substr(0, slash));
}

bool content_matches_type(std::string_view type, std::string_view b) {
  if (type == "image/png") {
    return starts_with_bytes(b, "\x89PNG\r\n\x1A\n");
  }
  if (type == "image/jpeg") {
    return starts_with_bytes(b, "\xFF\xD8\xFF");
  }
  if (type == "image/gif") {
    return starts_with_bytes(b, "GIF87a") || starts_with_bytes(b, "GIF89a");
  }
  if (type == "image/webp") {
    // WebP and WAV share the RIFF opening and differ in the four bytes at offset 8.
    return starts_with_bytes(b, "RIFF") && starts_with_bytes(b, "WEBP", 8);
  }
  if (type == "image/svg+xml") {
    return looks_like_svg(b);
  }
  if (type == "audio/mpeg" || type == "audio/mp3") {
    // MP3 is accepted with an ID3 tag, or with a 0xFF byte followed by a byte whose top three bits
    // are set.
    const bool frame_sync = b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF &&
                            (static_cast<unsigned char>(b[1]) & 0xE0) == 0xE0;
    return starts_with_bytes(b, "ID3") || frame_sync;
  }
  if (type == "audio/aac") {
    // ADTS frames open with a 12-bit sync word and layer 00; a raw ADIF stream with its name.
    const bool adts = b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF &&
                      (static_cast<unsigned char>(b[1]) & 0xF6) == 0xF0;
    return adts || starts_with_bytes(b, "ADIF");
  }
  if (type == "audio/wav" || type == "audio/x-wav") {
    return starts_with_bytes(b, "RIFF") && starts_with_bytes(b, "WAVE", 8);
  }
  if (type == "audio/ogg") {
    return starts_with_bytes(b, "OggS");
  }
  if (type == "audio/webm" || type == "video/webm") {
    return starts_with_bytes(b, "\x1A\x45\xDF\xA3");
  }
  if (type == "audio/mp4" || type == "audio/x-m4a" || type == "video/mp4") {
    // The MP4 family is recognised by "ftyp" at offset 4.
    return starts_with_bytes(b, "ftyp", 4);
  }
  if (type == "application/pdf") {
    return starts_with_bytes(b, "%PDF-");
  }
  // Any type not listed above is refused.
  return false;
}

}  // namespace quillara
