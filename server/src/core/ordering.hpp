#pragma once
// How the chapters of a book, the pages of a chapter and the blocks of a page stay numbered.
#include <optional>
#include <string>
#include <vector>

namespace quillara {

struct Sibling {
  std::string id;
  long long order = 0;
};

// The siblings' ids in their new reading order after `moved` takes the order `requested`.
// Orders are sort keys that the caller renumbers 1..n afterwards, so they stay dense whatever
// was stored before. The item is placed before the sibling that holds `requested` now (an
// order past the last sibling puts it last, one below the first puts it first); without
// `requested` it goes last. `moved` may be among `siblings` (a move) or not (a new item);
// without `moved` the siblings are only put in order (after a deletion). Ties in the stored
// orders are broken by id, as the book is read.
std::vector<std::string> arrange(std::vector<Sibling> siblings,
                                 const std::optional<std::string>& moved,
                                 std::optional<long long> requested);

}  // namespace quillara
