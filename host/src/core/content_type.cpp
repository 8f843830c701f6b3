/*
 * Maps a packaged file's path to a Content-Type by a linear scan of a fixed extension table,
 * falling back to a generic binary type.
 */
#include "core/content_type.hpp"

#include <array>
#include <utility>

namespace quillara {

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".map", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
      {".mp3", "audio/mpeg"},
  }};
  const auto slash = path.rfind('/');
  // Only the last path segment is searched for a dot, so a dot in a folder name such as "a.b/c"
  // yields no extension.
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    // The extension includes its dot and is compared case-sensitively: "x.PNG" matches nothing and
    // gets application/octet-stream, and "archive.tar.js" uses only ".js".
    const auto extension = name.substr(dot);
    for (const auto& [ext, type] : kTypes) {
      if (extension == ext) {
        return type;
      }
    }
  }
  return "application/octet-stream";
}

}  // namespace quillara
