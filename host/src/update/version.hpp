// The installer's version rule.
#pragma once

#include <string_view>

namespace quillara::update {

// True when `candidate` is strictly newer than `running`. Both are split at
// every '.', each piece read as an unsigned decimal number (an empty or
// non-numeric piece counts as 0, so "1.2.0-beta" reads as 1, 2, 0); the first
// unequal piece decides, and when one list is a prefix of the other the
// longer one is newer (1.2.0 is newer than 1.2).
bool is_newer_version(std::string_view candidate, std::string_view running);

}  // namespace quillara::update
