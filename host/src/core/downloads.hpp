// Rules for files the client saves through the desktop window: the name the
// save dialog proposes and the report the client turns into a toast.
#pragma once

#include <string>
#include <string_view>

#include "core/commands.hpp"

namespace quillara {

// Name of the host event that reports how a download ended.
inline constexpr std::string_view kDownloadEvent = "download";

// Proposed when the page suggests no usable name.
inline constexpr std::string_view kFallbackFileName = "download";

// The page's suggested name made safe to propose in a folder: path separators
// become "_", control characters go, leading dots and spaces (hidden files,
// "..") and trailing dots and spaces are trimmed, and a name longer than a
// file system takes is cut at a character boundary, keeping its extension.
std::string safe_file_name(std::string_view suggested);

enum class DownloadStatus {
  kSaved,
  kCancelled,
  // The chosen file could not be written.
  kNotWritten,
  // The content could not be received.
  kNotReceived,
};

// The event's detail: {"status": "saved", "path": "/home/a/Downloads/x.ics"},
// {"status": "cancelled"} or {"status": "failed", "reason": "write" | "transfer"}.
Json download_event_detail(DownloadStatus status, std::string_view path = {});

}  // namespace quillara
