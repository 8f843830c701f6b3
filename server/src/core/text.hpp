#pragma once
// Formats of text fields: identifiers, addresses, colours, multilingual texts.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quillara {

bool is_hex_colour(const std::string& s);           // #rrggbb
bool is_image_reference(const std::string& s);      // https://… or /media/…
bool is_identifier(const std::string& s);           // [A-Za-z0-9_.-]{1,80}
bool is_slug(const std::string& s);                 // [a-z0-9-]{1,60}
bool is_plausible_email(const std::string& s);      // x@y.z without blanks
std::string normalise_email(const std::string& s);  // trimmed, lower-case ASCII
std::string trim(const std::string& s);             // without blanks at either end
// Characters (code points) of UTF-8 text: the one character count of the server.
std::size_t text_length(std::string_view utf8);
// The first `max_chars` characters, never cutting one in two.
std::string truncate_chars(std::string_view utf8, std::size_t max_chars);
bool is_multilingual_text(const nlohmann::json& v, std::size_t max_chars);
// Characters that let a text pose as another or break the lines it is written into: C0
// controls (tab and line breaks are allowed where `multiline`), DEL, C1 controls, and the
// direction embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069). One rule for
// names, titles, event fields and every trimmed text a request carries.
bool has_unsafe_characters(std::string_view utf8, bool multiline);
// Appends `text` with &, <, >, " and ' written as entities, safe in HTML text and attributes.
void append_html_escaped(std::string& out, std::string_view text);

}  // namespace quillara
