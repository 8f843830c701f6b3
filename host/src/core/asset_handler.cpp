/*
 * Maps request paths to packaged assets and answers them. resolve_asset picks the asset; handle
 * decompresses it and, for HTML, fills in fresh nonces and attaches the matching content policy.
 * Any path that matches nothing else falls back to the entry document, so only a table without it
 * yields 404.
 */
#include "core/asset_handler.hpp"

#include "core/brotli.hpp"
#include "core/content_policy.hpp"
#include "core/content_type.hpp"
#include "core/nonce.hpp"

namespace quillara {
namespace {

void replace_all(std::string& text, std::string_view token, std::string_view value) {
  for (auto pos = text.find(token); pos != std::string::npos;
       pos = text.find(token, pos + value.size())) {
    text.replace(pos, token.size(), value);
  }
}

}  // namespace

const PackedAsset* resolve_asset(const AssetTable& table, std::string_view path) {
  if (!path.empty() && path.back() == '/') {
    path.remove_suffix(1);
  }
  if (path.empty()) {
    return table.find("/index.html");
  }
  std::string key;
  if (path.front() != '/') {
    key += '/';
  }
  key += path;
  if (const auto* asset = table.find(key)) {
    return asset;
  }
  // For "/about/" this tries "/about", "/about.html", then "/about/index.html", then
  // "/index.html".
  if (const auto* asset = table.find(key + ".html")) {
    return asset;
  }
  if (const auto* asset = table.find(key + "/index.html")) {
    return asset;
  }
  return table.find("/index.html");
}

AssetHandler::AssetHandler(const AssetTable& table, std::string platform_origin, NonceSource nonces)
    : table_(table),
      platform_origin_(std::move(platform_origin)),
      nonces_(nonces ? std::move(nonces) : NonceSource(make_nonce)) {}

AssetResponse AssetHandler::handle(std::string_view path) const {
  const auto* asset = resolve_asset(table_, path);
  if (asset == nullptr) {
    return AssetResponse{.status = 404,
                         .content_type = "text/plain; charset=utf-8",
                         .headers = {},
                         .body = "not packaged"};
  }
  AssetResponse response{.status = 200,
                         .content_type = std::string(content_type_for(asset->key)),
                         .headers = {},
                         .body = brotli_decompress(asset->body, asset->raw_size)};
  if (asset->key.ends_with(".html")) {
    // Two nonces are drawn per response, one for scripts and one for styles, and the same values
    // go into both the body and the header.
    const auto script_nonce = nonces_();
    const auto style_nonce = nonces_();
    replace_all(response.body, kScriptNoncePlaceholder, script_nonce);
    replace_all(response.body, kStyleNoncePlaceholder, style_nonce);
    response.headers.emplace_back(
        "Content-Security-Policy",
        compose_content_policy(platform_origin_, {.script = script_nonce, .style = style_nonce},
                               asset->inline_script_hashes));
  }
  return response;
}

}  // namespace quillara
