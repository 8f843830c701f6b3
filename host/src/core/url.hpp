// Small URL readers for the host's rules. They expect URLs as the web view
// reports them (already parsed and normalised) and refuse anything unusual.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillara {

// The scheme before the first ':' (RFC 3986 syntax), or nothing.
std::optional<std::string> url_scheme(std::string_view url);

// The host of a hierarchical URL ("scheme://host/..."), without brackets
// removed or case changed; nothing when the URL has no authority or does not
// parse.
std::optional<std::string> url_host(std::string_view url);

// "scheme://host[:port]" of a hierarchical URL, or nothing.
std::optional<std::string> url_origin(std::string_view url);

}  // namespace quillara
