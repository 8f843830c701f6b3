#pragma once
// Which language a text is written in, from its most frequent short words and its letters.
#include <span>
#include <string>
#include <string_view>

namespace quillara::language {

// The languages told apart, as ISO 639-1 codes.
std::span<const std::string_view> supported();

// The most likely supported language of `text`; "en" when the text has too few words to tell.
std::string detect(std::string_view text);

// Whether `word` (lower case) is one of the language's frequent function words.
bool is_stop_word(std::string_view code, std::string_view word);

// Lower-cases ASCII and the accented Latin letters of the supported languages (UTF-8).
std::string lower(std::string_view text);

}  // namespace quillara::language
