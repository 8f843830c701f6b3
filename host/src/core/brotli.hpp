#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quillara {

// Decompresses a Brotli stream whose decompressed size is known. Throws
// std::runtime_error when the stream is corrupt or of another size.
std::string brotli_decompress(std::span<const std::uint8_t> compressed, std::size_t raw_size);

}  // namespace quillara
