// Benchmarks of the packaged client: how well it is packed and how fast the
// entry document is answered with fresh nonces.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <vector>

#include "core/app_config.hpp"
#include "core/asset_handler.hpp"
#include "core/asset_table.hpp"

// Prints two figures: packed size over decompressed size for the whole table, and the 99th
// percentile time in microseconds to answer the entry document.
int main() {
  using namespace quillara;
  const AssetTable table(packaged_assets());

  std::size_t raw = 0;
  std::size_t packed = 0;
  // Identical files share one body, so bodies are counted once by their data address, while every
  // asset's raw size is counted.
  std::set<const std::uint8_t*> counted;
  for (const auto& asset : table.assets()) {
    raw += asset.raw_size;
    if (counted.insert(asset.body.data()).second) {
      packed += asset.body.size();
    }
  }
  std::printf("bench: assets_packed_ratio %.3f ratio\n",
              raw == 0 ? 0.0 : static_cast<double>(packed) / static_cast<double>(raw));

  const AssetHandler handler(table, build_app_config().platform_origin);
  constexpr int kWarmup = 200;
  constexpr int kRuns = 5000;
  std::vector<double> micros;
  micros.reserve(kRuns);
  std::size_t sink = 0;
  // The first 200 calls are timed but dropped; sink sums the body sizes so each call is used, and
  // an empty total makes main return 1.
  for (int i = 0; i < kWarmup + kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const auto response = handler.handle("/index.html");
    const auto end = std::chrono::steady_clock::now();
    sink += response.body.size();
    if (i >= kWarmup) {
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  // With 5000 samples the index is 4950, the 4951st smallest time.
  const auto p99 = micros[static_cast<std::size_t>(static_cast<double>(micros.size()) * 0.99)];
  std::printf("bench: asset_index_html_p99_us %.1f us\n", p99);
  return sink == 0 ? 1 : 0;
}
