#pragma once
// Reading a JSON text column: a multilingual title, a block's payload, a list. A value that does
// not parse reads as `fallback`, so one damaged row never fails a whole listing.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quillara::db {

inline nlohmann::json stored_json(const std::string& text, const nlohmann::json& fallback) {
  auto v = nlohmann::json::parse(text, nullptr, false);
  return v.is_discarded() ? fallback : v;
}

// A nullable column: NULL reads as `fallback` too.
inline nlohmann::json stored_json(const std::optional<std::string>& text,
                                  const nlohmann::json& fallback) {
  return text ? stored_json(*text, fallback) : fallback;
}

}  // namespace quillara::db
