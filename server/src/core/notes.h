#pragma once
// Rules about learners' notes.
#include <string>

namespace quillara {

bool is_note_colour(const std::string& s);  // yellow, green, pink or blue

}  // namespace quillara
