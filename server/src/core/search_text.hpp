#pragma once
// Text for the full-text index and the queries run against it.
#include <string>
#include <string_view>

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

}  // namespace quillara
