/*
 * Serves single byte ranges and ETag revalidation on 200 GET and HEAD replies. parse_range reads
 * one "bytes=" spec into a RangeAnswer. apply_range announces byte ranges, then turns the reply
 * into a 206 by narrowing a file slice or cutting the in-memory body, or into an empty 416.
 * etag_matches checks the If-None-Match list while ignoring W/ prefixes, and apply_etag sets the
 * ETag and empties a matching reply into a 304. Both apply functions leave other statuses and
 * methods untouched.
 */
#include "http/ranges.hpp"

#include <charconv>

#include "http/message.hpp"

namespace quillara::http {

namespace {

bool to_u64(std::string_view s, std::uint64_t& out) {
  if (s.empty()) {
    return false;
  }
  // from_chars refuses signs and blanks and reports overflow, and the whole string must be
  // consumed, so "12x" fails.
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

RangeAnswer parse_range(std::string_view header, std::uint64_t size) {
  using Kind = RangeAnswer::Kind;
  constexpr std::string_view unit = "bytes=";
  header = trim_blanks(header);
  // Using <= refuses a bare "bytes=" with nothing after it; the unit itself matches in any case.
  if (header.size() <= unit.size() || !iequals(header.substr(0, unit.size()), unit)) {
    return {};
  }
  const std::string_view spec = trim_blanks(header.substr(unit.size()));
  const auto dash = spec.find('-');
  // A spec with several ranges, or with no dash, falls back to the whole body.
  if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos) {
    return {};
  }
  const std::string_view from = trim_blanks(spec.substr(0, dash));
  const std::string_view to = trim_blanks(spec.substr(dash + 1));
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  if (from.empty()) {
    // "-N": the last N bytes.
    if (!to_u64(to, last)) {
      return {};
    }
    // "-0" asks for nothing, and an empty body has no last bytes, so both are unsatisfiable.
    if (last == 0 || size == 0) {
      return {Kind::kUnsatisfiable};
    }
    // A suffix longer than the body takes all of it: with size 1000, "-300" gives first 700 and
    // length 300, while "-5000" gives first 0 and length 1000.
    const std::uint64_t length = std::min(last, size);
    return {Kind::kPartial, size - length, length};
  }
  // A reversed range such as "500-100", or a non-number, gets the whole body.
  if (!to_u64(from, first) || (!to.empty() && (!to_u64(to, last) || last < first))) {
    return {};
  }
  if (first >= size) {
    return {Kind::kUnsatisfiable};
  }
  // An open or overlong end is clamped: with size 1000, "bytes=900-" becomes 900 to 999, length
  // 100.
  if (to.empty() || last >= size) {
    last = size - 1;
  }
  return {Kind::kPartial, first, last - first + 1};
}

void apply_range(const Request& req, Response& res, std::uint64_t size) {
  if (res.status != 200 || (req.method != "GET" && req.method != "HEAD")) {
    return;
  }
  // Accept-Ranges is announced even when this request sends no Range header, so clients learn they
  // may seek.
  res.set_header("Accept-Ranges", "bytes");
  const std::string header = req.header("Range");
  if (header.empty()) {
    return;
  }
  const RangeAnswer r = parse_range(header, size);
  switch (r.kind) {
    case RangeAnswer::Kind::kWhole:
      return;
    case RangeAnswer::Kind::kUnsatisfiable:
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(size));
      res.body.clear();
      res.file.reset();
      return;
    case RangeAnswer::Kind::kPartial:
      res.status = 206;
      res.set_header("Content-Range", "bytes " + std::to_string(r.first) + "-" +
                                          std::to_string(r.first + r.length - 1) + "/" +
                                          std::to_string(size));
      if (res.file) {
        // The offset is added because a file slice may already start mid-file; the length is
        // replaced by the range's length.
        res.file->offset += r.first;
        res.file->length = r.length;
      } else {
        res.body = res.body.substr(r.first, r.length);
      }
      return;
  }
}

bool etag_matches(std::string_view if_none_match, std::string_view etag) {
  // Weak comparison: a W/ prefix on either side does not matter for GET revalidation.
  auto strong = [](std::string_view t) {
    t = trim_blanks(t);
    return t.starts_with("W/") ? t.substr(2) : t;
  };
  while (!if_none_match.empty()) {
    const auto comma = if_none_match.find(',');
    const std::string_view item = trim_blanks(if_none_match.substr(0, comma));
    // "*" matches any tag. Empty items, as from ",,", are skipped.
    if (item == "*" || (!item.empty() && strong(item) == strong(etag))) {
      return true;
    }
    if (comma == std::string_view::npos) {
      break;
    }
    if_none_match.remove_prefix(comma + 1);
  }
  return false;
}

void apply_etag(const Request& req, Response& res, const std::string& etag) {
  if (res.status != 200 || (req.method != "GET" && req.method != "HEAD")) {
    return;
  }
  res.set_header("ETag", etag);
  // A missing If-None-Match arrives as an empty string, which matches nothing.
  if (etag_matches(req.header("If-None-Match"), etag)) {
    // The 304 keeps the ETag and other headers set so far, but drops the body and any file slice.
    res.status = 304;
    res.body.clear();
    res.file.reset();
  }
}

}  // namespace quillara::http
