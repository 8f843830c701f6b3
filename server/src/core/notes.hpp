#pragma once
// Rules about learners' notes.
#include <string>

namespace quillara {

bool is_note_colour(const std::string& s);  // one of the shared note colours

}  // namespace quillara
