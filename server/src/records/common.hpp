#pragma once
// What the records of every feature share: optional fields written as JSON null.
#include <nlohmann/json.hpp>
#include <optional>

namespace quillara::records {

template <typename T>
nlohmann::json or_null(const std::optional<T>& v) {
  return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

}  // namespace quillara::records
