// Answers the private origin's requests from the packaged asset table.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/asset_table.hpp"

namespace quillara {

// Tokens in the packaged HTML that are replaced with each response's nonces.
inline constexpr std::string_view kScriptNoncePlaceholder = "__QUILLARA_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__QUILLARA_STYLE_NONCE__";

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// The key of the asset answering a request path: the path itself, then with
// ".html" appended, then followed by "/index.html", finally "/index.html"
// (after one trailing '/' is dropped). Nothing only when the table has no
// index.html either.
const PackedAsset* resolve_asset(const AssetTable& table, std::string_view path);

class AssetHandler {
 public:
  using NonceSource = std::function<std::string()>;

  AssetHandler(const AssetTable& table, std::string platform_origin, NonceSource nonces = nullptr);

  // Answers a request for `path` (the URL's path, without query or fragment).
  [[nodiscard]] AssetResponse handle(std::string_view path) const;

 private:
  const AssetTable& table_;
  std::string platform_origin_;
  NonceSource nonces_;
};

}  // namespace quillara
