/*
 * Holds stateless checks and helpers for text fields: format tests for colours, image references,
 * identifiers, slugs and e-mail addresses, UTF-8 character counting and cutting, rejection of
 * control and direction characters, and HTML escaping. Counting and cutting rely on
 * starts_character, which finds code points by skipping UTF-8 continuation bytes instead of
 * decoding them. Length limits in all_of_chars and is_multilingual_text compare byte sizes.
 */
#include "core/text.hpp"

#include <algorithm>
#include <cctype>

namespace quillara {

namespace {
// Shared by is_identifier and is_slug. Empty text fails, and `max` counts bytes.
bool all_of_chars(const std::string& s, std::size_t max, bool (*ok)(char)) {
  return !s.empty() && s.size() <= max && std::all_of(s.begin(), s.end(), ok);
}
}  // namespace

std::string trim(const std::string& s) {
  // An empty or all-blank string finds no first character and yields empty.
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) {
    return "";
  }
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

namespace {
// Every byte except UTF-8 continuation bytes (10xxxxxx) starts a character.
bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
}  // namespace

std::size_t text_length(std::string_view utf8) {
  // "Işık" is 6 bytes, of which 2 are continuation bytes, so it gives 4.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), starts_character));
}

bool is_hex_colour(const std::string& s) {
  // Exactly seven bytes: "#" then six hex digits of either case, so "#fff" is refused.
  return s.size() == 7 && s[0] == '#' &&
         std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(c) != 0; });
}

bool is_image_reference(const std::string& s) {
  if (s.size() > 2048) {
    return false;
  }
  const bool https = s.starts_with("https://") && s.size() > 8;
  const bool media = s.starts_with("/media/") && s.find("..") == std::string::npos;
  // Both forms also refuse quotes, angle brackets, backslash, space and any control byte.
  return (https || media) && std::none_of(s.begin(), s.end(), [](char c) {
           return c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == ' ' ||
                  static_cast<unsigned char>(c) < 0x20;
         });
}

bool is_identifier(const std::string& s) {
  return all_of_chars(s, 80, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
  });
}

bool is_slug(const std::string& s) {
  return all_of_chars(
      s, 60, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

bool is_plausible_email(const std::string& s) {
  if (s.size() > 254) {
    return false;
  }
  if (std::any_of(s.begin(), s.end(),
                  [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; })) {
    return false;
  }
  const auto at = s.find('@');
  // Exactly one "@", and not as the first byte.
  if (at == std::string::npos || at == 0 || s.find('@', at + 1) != std::string::npos) {
    return false;
  }
  const auto dot = s.find('.', at + 2);
  return dot != std::string::npos && dot + 1 < s.size();
}

std::string normalise_email(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    return "";
  }
  const auto last = s.find_last_not_of(" \t\r\n");
  std::string out = s.substr(first, last - first + 1);
  // Only ASCII bytes are lowered. Bytes of multibyte characters pass unchanged, so the UTF-8 stays
  // intact.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c < 0x80 ? std::tolower(c) : c); });
  return out;
}

std::string truncate_chars(std::string_view utf8, std::size_t max_chars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // chars counts characters begun so far. When character max_chars+1 starts, the text is cut
    // before it. With max_chars 2, "aéb" is cut at the byte of b and gives "aé".
    if (starts_character(utf8[i]) && chars++ == max_chars) {
      return std::string(utf8.substr(0, i));
    }
  }
  return std::string(utf8);
}

bool has_unsafe_characters(std::string_view utf8, bool multiline) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20) {
      // Tab, line feed and carriage return pass only in multiline text.
      if (!(multiline && (c == '\t' || c == '\n' || c == '\r'))) {
        return true;
      }
    } else if (c == 0x7f) {
      return true;
    } else if (c == 0xc2 && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      if (next >= 0x80 && next <= 0x9f) {  // U+0080-U+009F
        return true;
      }
    } else if (c == 0xe2 && i + 2 < utf8.size()) {
      const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
      const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
      if ((b1 == 0x80 && b2 >= 0xaa && b2 <= 0xae) ||  // U+202A-U+202E
          (b1 == 0x81 && b2 >= 0xa6 && b2 <= 0xa9)) {  // U+2066-U+2069
        return true;
      }
    }
  }
  return false;
}

// Accepts a plain string, or an object of at most 40 entries whose keys are 1 to 12 bytes and
// whose values are all strings. max_chars is compared with byte size: a limit of 10 admits ten
// ASCII letters but only five two-byte letters.
bool is_multilingual_text(const nlohmann::json& v, std::size_t max_chars) {
  if (v.is_string()) {
    return v.get_ref<const std::string&>().size() <= max_chars &&
           !has_unsafe_characters(v.get_ref<const std::string&>(), true);
  }
  if (!v.is_object() || v.size() > 40) {
    return false;
  }
  const auto items = v.items();
  return std::all_of(items.begin(), items.end(), [max_chars](const auto& item) {
    const std::string& lang = item.key();
    const auto& text = item.value();
    return !lang.empty() && lang.size() <= 12 && text.is_string() &&
           text.template get_ref<const std::string&>().size() <= max_chars &&
           !has_unsafe_characters(text.template get_ref<const std::string&>(), true);
  });
}

void append_html_escaped(std::string& out, std::string_view text) {
  // Works byte by byte. UTF-8 multibyte sequences never contain these ASCII bytes, so they are
  // copied unchanged.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
}

}  // namespace quillara
