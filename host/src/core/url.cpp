/*
 * Reads scheme, host and origin from URLs: the scheme by a hand-written RFC 3986 scan, and host
 * and origin through parse_hierarchical, which screens the text before parsing it with libcurl's
 * URL API, and part, which copies one component out.
 */
#include "core/url.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace quillara {
namespace {

bool is_scheme_char(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) {
    return alpha;
  }
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Characters that parsers disagree about (a backslash is a path separator to
// a browser but not to RFC 3986); a normalised URL never holds them.
bool has_ambiguous_chars(std::string_view url) {
  // Any space, control byte, DEL or backslash rejects the whole URL rather than being repaired.
  return std::any_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '\\' || byte <= 0x20 || byte == 0x7f;
  });
}

struct CurlUrlDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
struct CurlStringDeleter {
  void operator()(char* text) const { curl_free(text); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

CurlUrl parse_hierarchical(std::string_view url) {
  const auto scheme = url_scheme(url);
  // Requires "://" right after the scheme, so "mailto:a@b" or "data:..." has no host or origin.
  if (!scheme || has_ambiguous_chars(url) || url.substr(scheme->size(), 3) != "://") {
    return nullptr;
  }
  CurlUrl handle(curl_url());
  if (!handle) {
    return nullptr;
  }
  const std::string text(url);
  // CURLU_NON_SUPPORT_SCHEME lets libcurl accept schemes it cannot fetch, such as the client's
  // private scheme.
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
      CURLUE_OK) {
    return nullptr;
  }
  return handle;
}

std::optional<std::string> part(CURLU* handle, CURLUPart which) {
  char* raw = nullptr;
  if (curl_url_get(handle, which, &raw, 0) != CURLUE_OK || raw == nullptr) {
    return std::nullopt;
  }
  // The copy is made before owned leaves scope and frees the libcurl string with curl_free.
  const CurlString owned(raw);
  return std::string(owned.get());
}

}  // namespace

std::optional<std::string> url_scheme(std::string_view url) {
  const auto colon = url.find(':');
  // A leading colon, or none at all, means no scheme; "a:b" yields "a" even when the rest is not a
  // URL.
  if (colon == std::string_view::npos || colon == 0) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < colon; ++i) {
    if (!is_scheme_char(url[i], i == 0)) {
      return std::nullopt;
    }
  }
  return std::string(url.substr(0, colon));
}

std::optional<std::string> url_host(std::string_view url) {
  const auto handle = parse_hierarchical(url);
  if (!handle) {
    return std::nullopt;
  }
  return part(handle.get(), CURLUPART_HOST);
}

std::optional<std::string> url_origin(std::string_view url) {
  const auto handle = parse_hierarchical(url);
  if (!handle) {
    return std::nullopt;
  }
  auto scheme = part(handle.get(), CURLUPART_SCHEME);
  auto host = part(handle.get(), CURLUPART_HOST);
  if (!scheme || !host) {
    return std::nullopt;
  }
  std::string origin = *scheme + "://" + *host;
  if (auto port = part(handle.get(), CURLUPART_PORT)) {
    origin += ":" + *port;
  }
  return origin;
}

}  // namespace quillara
