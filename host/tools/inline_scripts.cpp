/*
 * Finds the bodies of inline `<script>` elements in an HTML text and turns each into a Content
 * Security Policy hash source. `inline_scripts` searches case-insensitively for "<script" and uses
 * `read_start_tag` to learn whether the tag has a `src` attribute and where it ends. It then takes
 * the text up to the next "</script". The returned views point into the caller's text, which must
 * outlive them. `csp_hash` gives the `'sha256-…'` token for one body.
 */
#include "inline_scripts.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace quillara::tools {
namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The HTML whitespace set: vertical tab is deliberately absent.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::size_t find_ci(std::string_view text, std::string_view needle, std::size_t from) {
  const auto* const it =
      std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), needle.begin(),
                  needle.end(), [](char a, char b) { return lower(a) == lower(b); });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

struct StartTag {
  bool has_src = false;
  // Stays npos when the text ends before the tag's closing '>'.
  std::size_t end = std::string_view::npos;  // one past '>'
};

// Reads the attributes of a start tag from `pos` (just after the tag name).
StartTag read_start_tag(std::string_view html, std::size_t pos) {
  StartTag tag;
  while (pos < html.size()) {
    // Slashes are skipped like spaces, so "<script/>" and a trailing "/" never become attribute
    // names.
    while (pos < html.size() && (is_space(html[pos]) || html[pos] == '/')) {
      ++pos;
    }
    if (pos >= html.size()) {
      break;
    }
    if (html[pos] == '>') {
      tag.end = pos + 1;
      return tag;
    }
    const auto name_start = pos;
    while (pos < html.size() && !is_space(html[pos]) && html[pos] != '=' && html[pos] != '>' &&
           html[pos] != '/') {
      ++pos;
    }
    std::string name;
    for (auto c : html.substr(name_start, pos - name_start)) {
      name += lower(c);
    }
    // Any attribute named src, in any case and with any value or none, marks the script as
    // external.
    tag.has_src = tag.has_src || name == "src";
    while (pos < html.size() && is_space(html[pos])) {
      ++pos;
    }
    if (pos < html.size() && html[pos] == '=') {
      ++pos;
      while (pos < html.size() && is_space(html[pos])) {
        ++pos;
      }
      if (pos < html.size() && (html[pos] == '"' || html[pos] == '\'')) {
        // A '>' inside quotes does not end the tag. An unclosed quote consumes the rest of the
        // text, leaving `end` at npos.
        const auto close = html.find(html[pos], pos + 1);
        pos = close == std::string_view::npos ? html.size() : close + 1;
      } else {
        while (pos < html.size() && !is_space(html[pos]) && html[pos] != '>') {
          ++pos;
        }
      }
    }
  }
  return tag;
}

}  // namespace

std::vector<std::string_view> inline_scripts(std::string_view html) {
  std::vector<std::string_view> scripts;
  constexpr std::string_view kOpen = "<script";
  constexpr std::string_view kClose = "</script";
  std::size_t pos = 0;
  while ((pos = find_ci(html, kOpen, pos)) != std::string_view::npos) {
    const auto after_name = pos + kOpen.size();
    if (after_name >= html.size()) {
      break;
    }
    const char next = html[after_name];
    if (!is_space(next) && next != '>' && next != '/') {
      // Example: "<scripts>" has 's' after the name, so the search resumes right after "<script".
      pos = after_name;  // another element, such as <scripts>
      continue;
    }
    const auto tag = read_start_tag(html, after_name);
    if (tag.end == std::string_view::npos) {
      // An unterminated start tag stops the scan without an error, unlike a missing close tag.
      break;
    }
    // The body is not parsed, so the first "</script" anywhere ends it, even one inside a string.
    const auto close = find_ci(html, kClose, tag.end);
    if (close == std::string_view::npos) {
      throw std::runtime_error("unterminated <script> element");
    }
    if (!tag.has_src) {
      // The body is taken byte for byte between '>' and "</script", whitespace included, because
      // the hash must match exactly what the browser hashes.
      scripts.push_back(html.substr(tag.end, close - tag.end));
    }
    pos = close + kClose.size();
  }
  return scripts;
}

std::string csp_hash(std::string_view script) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(script.data()),
                     script.size());
  std::string encoded(sodium_base64_ENCODED_LEN(digest.size(), sodium_base64_VARIANT_ORIGINAL),
                      '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), digest.data(), digest.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts a terminating NUL, which is trimmed here.
  encoded.resize(encoded.find('\0'));
  // CSP writes hash sources inside single quotes.
  return "'sha256-" + encoded + "'";
}

}  // namespace quillara::tools
