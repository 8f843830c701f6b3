// The packaged client: an immutable table of Brotli-compressed files built at
// build time and compiled into the executable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>

namespace quillara {

struct PackedAsset {
  // Path from the site root, beginning with '/': "/index.html".
  std::string_view key;
  // Brotli-compressed content; identical files share one body.
  std::span<const std::uint8_t> body;
  // Size of the content once decompressed.
  std::size_t raw_size = 0;
  // CSP source expressions ('sha256-...') allowing the file's inline scripts.
  std::span<const std::string_view> inline_script_hashes;
};

class AssetTable {
 public:
  // Indexes the given assets, which must outlive the table. Throws
  // std::invalid_argument on a duplicate or malformed key.
  explicit AssetTable(std::span<const PackedAsset> assets);

  // Constant-time lookup by exact key; nullptr when there is no such asset.
  [[nodiscard]] const PackedAsset* find(std::string_view key) const noexcept;
  [[nodiscard]] std::span<const PackedAsset> assets() const noexcept { return assets_; }

 private:
  std::span<const PackedAsset> assets_;
  std::unordered_map<std::string_view, const PackedAsset*> index_;
};

// The table generated from the web client's production build.
std::span<const PackedAsset> packaged_assets();

}  // namespace quillara
