#pragma once
// Pure rules for stored media: which paths are acceptable, whom a file belongs to, and whether
// an upload's bytes are what its declared type says.
#include <optional>
#include <string>
#include <string_view>

namespace quillara {

// A path below the media folder ("books/bk-1/figure.svg"): non-empty segments of printable
// characters with no backslash, none of which — after undoing percent-encoding, however many
// times it was applied — starts with a dot or hides a slash. So "..", "%2e%2e", "%252e%252e"
// and ".hidden" are all refused.
bool is_safe_media_path(std::string_view rel);

// A stored image reference: an https:// address, or "/media/<safe path>".
bool is_safe_image_reference(std::string_view ref);

// The book whose files live under "books/<id>/…", when the path is one.
std::optional<std::string> media_book_id(std::string_view rel);

// True when the first bytes of a file agree with its declared content type (PNG, JPEG, GIF,
// WebP, SVG, MP3, AAC, WAV, Ogg, WebM, MP4/M4A, PDF). An unknown type never matches.
bool content_matches_type(std::string_view content_type, std::string_view bytes);

}  // namespace quillara
