#include "core/notes.h"

namespace quillara {

bool is_note_colour(const std::string& s) {
  return s == "yellow" || s == "green" || s == "pink" || s == "blue";
}

}  // namespace quillara
