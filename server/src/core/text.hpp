#pragma once
// Formats of text fields: identifiers, addresses, colours, multilingual texts.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace quillara {

bool is_hex_colour(const std::string& s);           // #rrggbb
bool is_image_reference(const std::string& s);      // https://… or /media/…
bool is_identifier(const std::string& s);           // [A-Za-z0-9_.-]{1,80}
bool is_slug(const std::string& s);                 // [a-z0-9-]{1,60}
bool is_plausible_email(const std::string& s);      // x@y.z without blanks
std::string normalise_email(const std::string& s);  // trimmed, lower-case ASCII
std::string trim(const std::string& s);             // without blanks at either end
std::size_t text_length(const std::string& utf8);   // characters (code points)
bool is_multilingual_text(const nlohmann::json& v, std::size_t max_chars);

}  // namespace quillara
