#pragma once
// Partial and conditional GETs: one byte range (seeking in audio, resumed downloads) and
// ETag / If-None-Match revalidation.
#include <cstdint>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace quillara::http {

struct RangeAnswer {
  enum class Kind {
    kWhole,          // no usable Range header: the whole body, 200
    kPartial,        // 206 with [first, first + length)
    kUnsatisfiable,  // 416
  } kind = Kind::kWhole;
  std::uint64_t first = 0;
  std::uint64_t length = 0;
};

// Reads a Range header against a body of `size` bytes. Only a single "bytes=" range is
// honoured; anything else (another unit, several ranges, a malformed value) gets the whole
// body, which a server may always answer instead.
RangeAnswer parse_range(std::string_view header, std::uint64_t size);

// For a 200 GET/HEAD reply whose whole body is `size` bytes (in `res.body` or `res.file`):
// announces byte ranges and, when the request asks for one, turns the reply into a 206 with
// the slice or a 416.
void apply_range(const Request& req, Response& res, std::uint64_t size);

// True when If-None-Match names `etag` (or is "*").
bool etag_matches(std::string_view if_none_match, std::string_view etag);

// Sets the ETag of a 200 reply and turns it into an empty 304 when the client has it already.
void apply_etag(const Request& req, Response& res, const std::string& etag);

}  // namespace quillara::http
