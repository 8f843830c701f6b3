/*
 * Splits a multipart/form-data body into named parts. parse_form reads the boundary from the
 * Content-Type, then walks from delimiter to delimiter. After each delimiter, "--" ends the body;
 * otherwise CRLF opens a part whose header lines run to a blank line and whose data runs to the
 * next CRLF plus delimiter. Only the Content-Disposition name and filename and the Content-Type
 * are kept. The data views point into the caller's body, so that body must outlive the result. Any
 * deviation yields nothing rather than a partial list.
 */
#include "http/multipart.hpp"

#include <algorithm>
#include <cctype>

#include "http/message.hpp"

namespace quillara::http {

namespace {

// ASCII lowercasing; each byte goes through unsigned char so tolower never sees a negative value.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The value of `key=` among `;`-separated header parameters, quotes removed.
std::string parameter(std::string_view header, std::string_view key) {
  // Scans the ';'-separated items and returns the first whose name matches key in any case: for
  // 'form-data; name="title"' and key "name", it returns title.
  std::size_t pos = 0;
  while (pos < header.size()) {
    const auto end = header.find(';', pos);
    // For the last item, end is npos, and substr then takes the rest of the header.
    const auto item =
        trim_blanks(header.substr(pos, end == std::string_view::npos ? end : end - pos));
    const auto eq = item.find('=');
    // The whole name is compared, so a "filename=" item never answers a lookup for "name".
    if (eq != std::string_view::npos && lower(trim_blanks(item.substr(0, eq))) == key) {
      auto value = trim_blanks(item.substr(eq + 1));
      // Quotes are removed only when they stand at both ends: "a.txt" in quotes becomes a.txt.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
      }
      return std::string(value);
    }
    if (end == std::string_view::npos) {
      break;
    }
    pos = end + 1;
  }
  return {};
}

}  // namespace

std::optional<std::vector<FormPart>> parse_form(std::string_view content_type,
                                                std::string_view body) {
  if (!lower(content_type).starts_with("multipart/form-data")) {
    return std::nullopt;
  }
  const std::string boundary = parameter(content_type, "boundary");
  // An empty boundary means the parameter was missing. Boundaries over 200 characters are refused.
  if (boundary.empty() || boundary.size() > 200) {
    return std::nullopt;
  }
  const std::string delimiter = "--" + boundary;
  // Any preamble before the first delimiter is skipped.
  auto at = body.find(delimiter);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  std::vector<FormPart> parts;
  // Later delimiters must be preceded by CRLF. That CRLF belongs to the delimiter, not to the
  // part's data.
  const std::string next_delimiter = "\r\n" + delimiter;
  for (;;) {
    at += delimiter.size();
    if (body.substr(at, 2) == "--") {
      return parts;  // the closing delimiter
    }
    if (body.substr(at, 2) != "\r\n") {
      return std::nullopt;
    }
    at += 2;
    // The part's headers end at the first blank line; if none follows, the body is malformed.
    const auto head_end = body.find("\r\n\r\n", at);
    if (head_end == std::string_view::npos) {
      return std::nullopt;
    }
    FormPart part;
    std::string_view head = body.substr(at, head_end - at);
    while (!head.empty()) {
      const auto eol = head.find("\r\n");
      const auto line = head.substr(0, eol);
      const auto colon = line.find(':');
      // Header lines without a colon are ignored, as is every header other than these two.
      if (colon != std::string_view::npos) {
        const auto name = lower(trim_blanks(line.substr(0, colon)));
        const auto value = trim_blanks(line.substr(colon + 1));
        if (name == "content-disposition") {
          part.name = parameter(value, "name");
          part.filename = parameter(value, "filename");
        } else if (name == "content-type") {
          part.content_type = std::string(value);
        }
      }
      head = eol == std::string_view::npos ? std::string_view() : head.substr(eol + 2);
    }
    // The data begins right after the four bytes of CRLF CRLF.
    const auto data_start = head_end + 4;
    const auto data_end = body.find(next_delimiter, data_start);
    if (data_end == std::string_view::npos) {
      return std::nullopt;
    }
    part.data = body.substr(data_start, data_end - data_start);
    parts.push_back(std::move(part));
    // This skips only the CRLF, leaving at on the next "--boundary", so the loop's step past the
    // delimiter lands after it.
    at = data_end + 2;
  }
}

}  // namespace quillara::http
