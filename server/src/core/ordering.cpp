/*
 * Turns stored sibling orders into a reading order of ids. The moved item is taken out and put
 * back at the slot that its requested order names.
 */
#include "core/ordering.hpp"

#include <algorithm>

namespace quillara {

std::vector<std::string> arrange(std::vector<Sibling> siblings,
                                 const std::optional<std::string>& moved,
                                 std::optional<long long> requested) {
  std::sort(siblings.begin(), siblings.end(), [](const Sibling& a, const Sibling& b) {
    return a.order != b.order ? a.order < b.order : a.id < b.id;
  });
  std::vector<std::string> out;
  out.reserve(siblings.size() + 1);
  std::size_t before = 0;  // siblings whose order is below the requested one
  for (const auto& s : siblings) {
    if (moved && s.id == *moved) {
      continue;
    }
    // The moved item is skipped before this count, so its own old order never shifts the slot.
    if (requested && s.order < *requested) {
      ++before;
    }
    out.push_back(s.id);
  }
  if (moved) {
    // For example, with a at 1, b at 2 and c at 3, moving c to 2 counts only a as below 2. Then c
    // goes in at index 1, giving a, c, b.
    const auto at = requested ? before : out.size();
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), *moved);
  }
  return out;
}

}  // namespace quillara
