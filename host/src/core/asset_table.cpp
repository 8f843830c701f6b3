/*
 * Indexes the packaged assets by key for exact lookup, checking every key once at construction.
 */
#include "core/asset_table.hpp"

#include <stdexcept>
#include <string>

namespace quillara {

AssetTable::AssetTable(std::span<const PackedAsset> assets) : assets_(assets) {
  index_.reserve(assets.size());
  for (const auto& asset : assets) {
    if (asset.key.empty() || asset.key.front() != '/') {
      throw std::invalid_argument("asset key must begin with '/': " + std::string(asset.key));
    }
    // The index holds views into the caller's keys and pointers into its span, so both must
    // outlive the table.
    if (!index_.emplace(asset.key, &asset).second) {
      throw std::invalid_argument("duplicate asset key: " + std::string(asset.key));
    }
  }
}

const PackedAsset* AssetTable::find(std::string_view key) const noexcept {
  const auto it = index_.find(key);
  return it == index_.end() ? nullptr : it->second;
}

}  // namespace quillara
