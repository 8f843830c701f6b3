#pragma once

#include <string_view>

namespace quillara {

// The Content-Type for a packaged file, chosen by its extension.
std::string_view content_type_for(std::string_view path);

}  // namespace quillara
