#pragma once
// A process-wide number that changes whenever a write may change what the public catalogue
// shows (a book's fields or status, its chapters or pages), so a cached listing can tell it is
// out of date. The repositories that make such writes call `catalogue_changed`.
#include <cstdint>

namespace quillara::repo {

std::uint64_t catalogue_version();
void catalogue_changed();

}  // namespace quillara::repo
