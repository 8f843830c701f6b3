/*
 * Holds the catalogue's change counter in one atomic that `catalogue_changed` raises by one and
 * any thread can read.
 */
#include "repo/catalogue_version.hpp"

#include <atomic>

namespace quillara::repo {

namespace {
std::atomic<std::uint64_t> version{0};
}  // namespace

std::uint64_t catalogue_version() { return version.load(std::memory_order_acquire); }

void catalogue_changed() { version.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace quillara::repo
