#pragma once
// Text for the full-text index and the queries run against it.
#include <string>
#include <string_view>
#include <vector>

namespace quillara {

// The words of a stored value: a multilingual JSON text or a component payload gives every
// text in it (addresses and machine fields left out), HTML gives its text without tags and
// with entities decoded, and anything else is taken as it is. The Turkish dotless ı and dotted
// İ become i, so a search without Turkish letters finds them; the index folds other
// diacritics itself.
std::string search_text(std::string_view stored);

// An FTS5 query matching every word of what the user typed as a prefix, in any order; empty
// when the input has no word.
std::string search_query(std::string_view typed);

// The language codes of a stored multilingual value, in the order they are written; empty for
// anything else.
std::vector<std::string> stored_languages(std::string_view stored);

// The text of a stored value in one language, as written: of each multilingual value only its
// `lang` entry (nothing when it has none), other strings whole, HTML as its text, white space
// collapsed. Addresses and machine fields of a component payload are left out; its texts come
// in reading order (title, instruction, question, body, caption before the choices).
std::string language_text(std::string_view stored, std::string_view lang);

// Whether every word typed starts a word of `text`, compared without regard to letter case,
// accents or the Turkish dotted and dotless i ("isik" matches "Işık").
bool matches_typed(std::string_view text, std::string_view typed);

// A stretch of `text` around the first place a typed word starts a word, compared as above, as
// HTML: escaped, the matched letters as written inside <mark>, about 60 characters before and
// 90 after, "…" where it is cut. Without a match: its first 160 characters.
struct Snippet {
  std::string html;
  bool marked = false;
};
Snippet cut_snippet(std::string_view text, std::string_view typed);

}  // namespace quillara
