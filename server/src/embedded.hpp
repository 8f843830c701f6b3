#pragma once
// Data files compiled into the server at build time, so the executable finds them without a
// path setting and a copy of the server can never run with data from another version.
#include <string_view>
#include <vector>

namespace quillara::embedded {

std::string_view demo_workspace();                  // seed/workspace.json
const std::vector<std::string_view>& demo_books();  // seed/books/*.json, in seeding order

std::string_view shared_rules();  // contract/rules.json: rules the web client applies too

}  // namespace quillara::embedded
