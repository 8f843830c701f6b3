#include "core/notes.h"

#include <algorithm>

#include "core/shared_rules.h"

namespace quillara {

bool is_note_colour(const std::string& s) {
  const auto& colours = shared_rules().note_colours;
  return std::find(colours.begin(), colours.end(), s) != colours.end();
}

}  // namespace quillara
