#include "core/brotli.hpp"

#include <brotli/decode.h>

#include <stdexcept>

namespace quillara {

std::string brotli_decompress(std::span<const std::uint8_t> compressed, std::size_t raw_size) {
  std::string out(raw_size, '\0');
  std::size_t decoded = raw_size;
  // Brotli refuses a null output buffer even for an empty result.
  std::uint8_t empty = 0;
  auto* buffer = raw_size == 0 ? &empty : reinterpret_cast<std::uint8_t*>(out.data());
  const auto result =
      BrotliDecoderDecompress(compressed.size(), compressed.data(), &decoded, buffer);
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != raw_size) {
    throw std::runtime_error("corrupt packaged asset");
  }
  return out;
}

}  // namespace quillara
