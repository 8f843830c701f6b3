// A small packed table built at test time, for rules that need no real client.
#pragma once

#include <brotli/encode.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/asset_table.hpp"

namespace quillara::testing {

struct FixtureFile {
  std::string key;
  std::string content;
  std::vector<std::string_view> hashes;
};

class FixtureTable {
 public:
  FixtureTable(std::initializer_list<FixtureFile> files) {
    for (const auto& file : files) {
      auto& stored = storage_.emplace_back(file);
      auto& body = bodies_.emplace_back(BrotliEncoderMaxCompressedSize(file.content.size()) + 16);
      std::size_t size = body.size();
      if (BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, file.content.size(),
                                reinterpret_cast<const std::uint8_t*>(file.content.data()), &size,
                                body.data()) == BROTLI_FALSE) {
        throw std::runtime_error("fixture compression failed");
      }
      body.resize(size);
      assets_.push_back(PackedAsset{stored.key, body, stored.content.size(), stored.hashes});
    }
  }

  [[nodiscard]] std::span<const PackedAsset> assets() const { return assets_; }

 private:
  std::deque<FixtureFile> storage_;
  std::deque<std::vector<std::uint8_t>> bodies_;
  std::vector<PackedAsset> assets_;
};

}  // namespace quillara::testing
