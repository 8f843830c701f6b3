#include "core/search_text.hpp"

#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

namespace quillara {

namespace {

// Keys of component payloads that hold addresses or settings, never reading text.
bool is_machine_key(const std::string& key) {
  static constexpr std::array<std::string_view, 12> kKeys = {
      "src",  "url",  "href",  "asset",  "id",      "kind",
      "type", "mime", "color", "poster", "correct", "layout"};
  for (auto k : kKeys) {
    if (key == k) {
      return true;
    }
  }
  return false;
}

void append_words(std::string& out, std::string_view text) {
  if (text.empty()) {
    return;
  }
  if (!out.empty()) {
    out += ' ';
  }
  out += text;
}

void collect(const nlohmann::json& v, std::string& out) {
  if (v.is_string()) {
    append_words(out, v.get_ref<const std::string&>());
  } else if (v.is_array()) {
    for (const auto& item : v) {
      collect(item, out);
    }
  } else if (v.is_object()) {
    for (const auto& [key, item] : v.items()) {
      if (!is_machine_key(key)) {
        collect(item, out);
      }
    }
  }
}

std::string decode_entity(std::string_view name) {
  if (name == "amp") return "&";
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "quot") return "\"";
  if (name == "apos" || name == "#39") return "'";
  if (name == "nbsp") return " ";
  return " ";
}

// Tags become blanks (so "<p>a</p><p>b</p>" gives two words), entities their characters; a
// "<" that opens no tag is kept as text.
std::string strip_html(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    // A tag starts with a letter, "/", "!" or "?" after "<" and ends at ">"; any other "<"
    // (a comparison, an unclosed one) is text and the rest of the text stays.
    const auto next = i + 1 < html.size() ? static_cast<unsigned char>(html[i + 1]) : 0;
    const bool opens_tag =
        c == '<' && (std::isalpha(next) != 0 || next == '/' || next == '!' || next == '?');
    const auto end = opens_tag ? html.find('>', i) : std::string_view::npos;
    if (opens_tag && end != std::string_view::npos) {
      out += ' ';
      i = end;
    } else if (c == '&') {
      const auto end = html.find(';', i);
      if (end != std::string_view::npos && end - i <= 8) {
        out += decode_entity(html.substr(i + 1, end - i - 1));
        i = end;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

// ı (U+0131) and İ (U+0130) to i; other characters unchanged.
std::string fold_turkish_i(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c == 0xC4) && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next == 0xB1 || next == 0xB0) {
        out += 'i';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

bool is_word_byte(unsigned char c) { return c >= 0x80 || std::isalnum(c) != 0; }

}  // namespace

std::string search_text(std::string_view stored) {
  std::string words;
  if (!stored.empty() &&
      (stored.front() == '{' || stored.front() == '[' || stored.front() == '"')) {
    const auto parsed = nlohmann::json::parse(stored, nullptr, false);
    if (!parsed.is_discarded()) {
      collect(parsed, words);
    } else {
      words = stored;
    }
  } else {
    words = stored;
  }
  if (words.find('<') != std::string::npos || words.find('&') != std::string::npos) {
    words = strip_html(words);
  }
  return fold_turkish_i(words);
}

std::string search_query(std::string_view typed) {
  const std::string folded = fold_turkish_i(typed);
  std::string query;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) {
      if (!query.empty()) {
        query += ' ';
      }
      query += '"' + word + "\"*";
      word.clear();
    }
  };
  for (const char c : folded) {
    if (is_word_byte(static_cast<unsigned char>(c))) {
      word += c;
    } else {
      flush();
    }
  }
  flush();
  return query;
}

}  // namespace quillara
