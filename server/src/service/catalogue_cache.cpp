#include "service/catalogue_cache.hpp"

namespace quillara::service {

CatalogueCache::Page CatalogueCache::get(const std::string& key, std::uint64_t version,
                                         Clock::time_point now, const std::function<Page()>& make) {
  {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it != entries_.end() && it->second.version == version &&
        now - it->second.made < kLifetime) {
      return it->second.page;
    }
  }
  // Made outside the lock: a slow read does not hold up visitors of other pages. Two callers
  // may make the same page at once; the later one's copy is kept.
  Page page = make();
  std::lock_guard lock(mutex_);
  if (entries_.size() >= kMaxEntries && !entries_.contains(key)) {
    entries_.clear();
  }
  entries_[key] = Entry{page, version, now};
  return page;
}

}  // namespace quillara::service
