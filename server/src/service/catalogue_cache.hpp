#pragma once
// The serialised pages of the public catalogue, kept so that anonymous visitors hammering the
// storefront cost a map lookup instead of a database read. An entry is used only while the
// catalogue version it was made at is current and for one second at most: the version catches
// every change made through this server at once, the second bounds what a write it cannot see
// (another process writing the database) leaves stale.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quillara::service {

class CatalogueCache {
 public:
  struct Page {
    std::string body;  // the JSON array as sent
    long total = 0;    // matching books before paging
  };
  using Clock = std::chrono::steady_clock;
  static constexpr auto kLifetime = std::chrono::seconds(1);
  // Different queries kept at once; a flood of distinct searches only empties the cache.
  static constexpr std::size_t kMaxEntries = 256;

  // The page for `key`, made by `make` unless a current entry exists.
  Page get(const std::string& key, std::uint64_t version, Clock::time_point now,
           const std::function<Page()>& make);

 private:
  struct Entry {
    Page page;
    std::uint64_t version = 0;
    Clock::time_point made;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace quillara::service
