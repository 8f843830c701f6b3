/*
 * Turns stored component payloads, plain, JSON or HTML, into searchable text and matches typed
 * queries against it. search_text flattens a payload, strips markup and folds the Turkish i, and
 * search_query turns typed input into quoted prefix terms. language_text extracts one language's
 * reading text, which matches_typed and cut_snippet compare with typed words after a fuller fold
 * that also drops case and accents, keeping a byte map back to the source so the hit can be marked
 * in the original text.
 */
#include "core/search_text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

#include "core/text.hpp"

namespace quillara {

namespace {

// Keys of component payloads that hold addresses or settings, never reading text.
bool is_machine_key(const std::string& key) {
  // Exact, case-sensitive key names; a value under one of them is skipped with everything inside
  // it.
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
  // Pieces are joined by one space so words of separate strings never run together; an empty piece
  // adds nothing.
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
  // Any other name, numeric entities other than #39 included, becomes a blank.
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
      // A ';' more than 8 bytes after the '&' leaves the '&' as text; a nearer one makes every
      // byte between them an entity name, known or not.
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
    // İ and ı are C4 B0 and C4 B1 in UTF-8; each becomes the one-byte 'i', so the text shrinks by
    // a byte per letter.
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

// Bytes from 0x80 up count as word bytes, so every byte of a UTF-8 letter stays inside its word.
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
  // Markup is stripped after flattening, so HTML held inside JSON strings goes too.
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
      // Example: "kitap okuma" gives "kitap"* "okuma"*; no quote can enter a word, as '"' is not a
      // word byte.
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

namespace {

// A language code as multilingual values use them: "en", "tr", "pt-BR".
bool is_language_code(std::string_view key) {
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  // Two lower-case letters, optionally then '-' and two letters of either case: "en" and "pt-BR"
  // pass, "EN" and "eng" fail.
  if (key.size() < 2 || !lower(key[0]) || !lower(key[1])) {
    return false;
  }
  if (key.size() == 2) {
    return true;
  }
  return key.size() == 5 && key[2] == '-' && std::isalpha(static_cast<unsigned char>(key[3])) &&
         std::isalpha(static_cast<unsigned char>(key[4]));
}

bool is_multilingual(const nlohmann::ordered_json& v) {
  if (!v.is_object() || v.empty()) {
    return false;
  }
  return std::all_of(v.items().begin(), v.items().end(), [](const auto& item) {
    // Every key must look like a language code and every value be a string or null, so {"id": "x"}
    // also counts.
    return is_language_code(item.key()) && (item.value().is_string() || item.value().is_null());
  });
}

void collect_language(const nlohmann::ordered_json& v, std::string_view lang, std::string& out) {
  if (v.is_string()) {
    append_words(out, v.get_ref<const std::string&>());
  } else if (is_multilingual(v)) {
    // Only the asked language is read; a value lacking it adds nothing, with no fallback to
    // another language.
    const auto entry = v.find(std::string(lang));
    if (entry != v.end() && entry->is_string()) {
      append_words(out, entry->get_ref<const std::string&>());
    }
  } else if (v.is_array()) {
    for (const auto& item : v) {
      collect_language(item, lang, out);
    }
  } else if (v.is_object()) {
    // Payloads are stored with their keys sorted; read the texts in the order a page shows them.
    static constexpr std::array<std::string_view, 8> kFirst = {"title", "intro", "stem",    "html",
                                                               "body",  "text",  "caption", "alt"};
    // These keys are read first, in this order, then the remaining keys in stored order, skipping
    // machine keys and the ones already read.
    for (const auto key : kFirst) {
      if (const auto item = v.find(std::string(key)); item != v.end()) {
        collect_language(*item, lang, out);
      }
    }
    for (const auto& [key, item] : v.items()) {
      if (!is_machine_key(key) && std::find(kFirst.begin(), kFirst.end(), key) == kFirst.end()) {
        collect_language(item, lang, out);
      }
    }
  }
}

std::string collapsed(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      // Each run of whitespace becomes one space and a leading run is dropped; the loop below
      // drops a trailing one.
      if (!out.empty() && out.back() != ' ') {
        out += ' ';
      }
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  return out;
}

// Base letters of U+00C0…U+017F, lower case; '.' keeps the character as it is.
constexpr std::string_view kLatinBase =
    "aaaaaa.ceeeeiiii.nooooo..uuuuy..aaaaaa.ceeeeiiii.nooooo..uuuuy.y"
    "aaaaaaccccccccdd..eeeeeeeeeegggggggghh..iiiiiiiiii..jjkk.llllll."
    "...nnnnnn...oooooo..rrrrrrsssssssstttt..uuuuuuuuuuuuwwyyyzzzzzz.";

// Text compared without case, accents and the Turkish i; `origin[i]` is the byte of the source
// where the character that gave folded byte i starts (one more entry: the source's end).
struct Folded {
  std::string text;
  // Example: a two-byte character folding to one byte adds one entry holding its first byte's
  // offset; a character folding to several bytes adds that many equal entries.
  std::vector<std::size_t> origin;
};

std::size_t sequence_length(unsigned char lead) {
  // Continuation bytes and bytes from 0xF8 up count as one, so a broken sequence is stepped over a
  // byte at a time.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

void append_code_point(std::string& out, char32_t cp) {
  // Encodes at most three bytes; the callers here pass only code points below U+0800.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The folded form of one character of `n` bytes starting at `c`.
std::string fold_character(std::string_view c) {
  const auto b0 = static_cast<unsigned char>(c[0]);
  if (c.size() == 1) {
    return {static_cast<char>(std::tolower(b0))};
  }
  if (c.size() == 2) {
    // Five bits come from the lead byte and six from the continuation byte.
    const char32_t cp = ((b0 & 0x1F) << 6) | (static_cast<unsigned char>(c[1]) & 0x3F);
    // Characters of the table's range fold to one base letter unless the table holds '.' for them.
    if (cp >= 0xC0 && cp < 0x180 && kLatinBase[cp - 0xC0] != '.') {
      return {kLatinBase[cp - 0xC0]};
    }
    std::string out;
    if (cp >= 0x410 && cp <= 0x42F) {  // Cyrillic capitals
      append_code_point(out, cp + 0x20);
    } else if (cp >= 0x400 && cp <= 0x40F) {
      append_code_point(out, cp + 0x50);
    } else if (cp >= 0x391 && cp <= 0x3A9) {  // Greek capitals
      append_code_point(out, cp + 0x20);
    } else {
      out = std::string(c);
    }
    return out;
  }
  return std::string(c);
}

Folded fold(std::string_view text) {
  Folded out;
  out.text.reserve(text.size());
  out.origin.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size();) {
    // Clamped so a sequence cut off by the text's end reads only the bytes left.
    auto n = std::min(sequence_length(static_cast<unsigned char>(text[i])), text.size() - i);
    const auto folded = fold_character(text.substr(i, n));
    out.text += folded;
    out.origin.insert(out.origin.end(), folded.size(), i);
    i += n;
  }
  // The extra entry lets origin[at + length] mark the end of a hit that reaches the end of the
  // text.
  out.origin.push_back(text.size());
  return out;
}

// The words typed, folded like the text they are looked for in.
std::vector<std::string> typed_words(std::string_view typed) {
  std::vector<std::string> words;
  std::string word;
  // Typed words get the same full fold as the text, so accents and case are ignored on both sides.
  for (const char c : fold(typed).text) {
    if (is_word_byte(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) {
    words.push_back(std::move(word));
  }
  return words;
}

// Where `word` first starts a word of the folded text, or npos.
std::size_t word_start(const std::string& folded, const std::string& word) {
  for (auto at = folded.find(word); at != std::string::npos; at = folded.find(word, at + 1)) {
    // A match must start a word, and later occurrences are still tried: in "sakitap kitap" the
    // search for "kit" skips the hit at 2 and returns 8.
    if (at == 0 || !is_word_byte(static_cast<unsigned char>(folded[at - 1]))) {
      return at;
    }
  }
  return std::string::npos;
}

// The byte where the character `count` characters before (negative) or after `at` starts,
// clamped to the text.
std::size_t step_characters(std::string_view text, std::size_t at, int count) {
  const auto continuation = [&](std::size_t i) {
    return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  // Steps back a byte, then on over continuation bytes, so the result lands on a character's first
  // byte or on 0.
  for (; count < 0 && at > 0; ++count) {
    do {
      --at;
    } while (at > 0 && continuation(at));
  }
  for (; count > 0 && at < text.size(); --count) {
    do {
      ++at;
    } while (at < text.size() && continuation(at));
  }
  return at;
}

}  // namespace

std::vector<std::string> stored_languages(std::string_view stored) {
  // ordered_json keeps stored key order, so codes come out as stored; text that is no multilingual
  // object gives an empty list.
  const auto parsed = nlohmann::ordered_json::parse(stored, nullptr, false);
  std::vector<std::string> codes;
  if (is_multilingual(parsed)) {
    for (const auto& [key, value] : parsed.items()) {
      codes.push_back(key);
    }
  }
  return codes;
}

std::string language_text(std::string_view stored, std::string_view lang) {
  std::string words;
  const auto parsed = nlohmann::ordered_json::parse(stored, nullptr, false);
  if (!stored.empty() &&
      (stored.front() == '{' || stored.front() == '[' || stored.front() == '"') &&
      !parsed.is_discarded()) {
    // A multilingual value gives only the language asked for, and the result is not folded but has
    // its whitespace collapsed.
    collect_language(parsed, lang, words);
  } else {
    words = stored;
  }
  if (words.find('<') != std::string::npos || words.find('&') != std::string::npos) {
    words = strip_html(words);
  }
  return collapsed(words);
}

bool matches_typed(std::string_view text, std::string_view typed) {
  const auto words = typed_words(typed);
  const auto folded = fold(text).text;
  // An empty or all-punctuation query matches nothing; otherwise every typed word must start some
  // word of the text, in any order.
  return !words.empty() && std::all_of(words.begin(), words.end(), [&](const auto& word) {
    return word_start(folded, word) != std::string::npos;
  });
}

Snippet cut_snippet(std::string_view text, std::string_view typed) {
  constexpr int kBefore = 60;
  constexpr int kAfter = 90;
  constexpr int kUnmarked = 160;
  const auto folded = fold(text);
  std::size_t at = std::string::npos;
  std::size_t length = 0;
  // The earliest hit of any typed word is marked; an unfound word gives npos, which never wins the
  // comparison.
  for (const auto& word : typed_words(typed)) {
    const auto found = word_start(folded.text, word);
    if (found < at) {
      at = found;
      length = word.size();
    }
  }
  Snippet out;
  if (at == std::string::npos) {
    // Without a hit the snippet is the first 160 characters, with an ellipsis when more text
    // follows.
    const auto end = step_characters(text, 0, kUnmarked);
    append_html_escaped(out.html, text.substr(0, end));
    if (end < text.size()) {
      out.html += "…";
    }
    return out;
  }
  // The hit is found in folded bytes; origin maps it back to source bytes, so the mark covers the
  // original accented characters.
  const auto hit_begin = folded.origin[at];
  const auto hit_end = folded.origin[at + length];
  // The window reaches 60 characters before the hit and 90 after it, clamped to the text.
  const auto from = step_characters(text, hit_begin, -kBefore);
  const auto to = step_characters(text, hit_end, kAfter);
  // Ellipses show where the window cuts the text; each text piece goes through
  // append_html_escaped, and only the mark tags are added raw.
  if (from > 0) {
    out.html += "…";
  }
  append_html_escaped(out.html, text.substr(from, hit_begin - from));
  out.html += "<mark>";
  append_html_escaped(out.html, text.substr(hit_begin, hit_end - hit_begin));
  out.html += "</mark>";
  append_html_escaped(out.html, text.substr(hit_end, to - hit_end));
  if (to < text.size()) {
    out.html += "…";
  }
  out.marked = true;
  return out;
}

}  // namespace quillara
