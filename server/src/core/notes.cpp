/*
 * Checks a note colour by exact, case-sensitive lookup in the shared rules' list of note colours.
 */
#include "core/notes.hpp"

#include <algorithm>

#include "core/shared_rules.hpp"

namespace quillara {

bool is_note_colour(const std::string& s) {
  const auto& colours = shared_rules().note_colours;
  return std::find(colours.begin(), colours.end(), s) != colours.end();
}

}  // namespace quillara
