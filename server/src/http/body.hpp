#pragma once
// Typed reading of a JSON request body: every wrong type or missing field becomes a 400 with a
// message naming the field.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quillara::http {

class Body {
 public:
  // Objects and arrays nest at most this deep in a request body (400 invalid_json beyond).
  static constexpr int kMaxDepth = 64;

  // Parses the raw body; malformed or too deeply nested JSON or a non-object gives 400. An
  // empty body is {}.
  static Body parse(const std::string& raw);
  explicit Body(nlohmann::json value) : json_(std::move(value)) {}

  const nlohmann::json& json() const { return json_; }
  bool has(const std::string& name) const;  // present and not null

  std::string required_string(const std::string& name, std::size_t max_len = 1000) const;
  std::optional<std::string> optional_string(const std::string& name,
                                             std::size_t max_len = 1000) const;
  // A text field without blanks at either end, at most `max_chars` characters (400 too_long
  // beyond); the byte bound only guards against huge bodies.
  std::optional<std::string> trimmed_text(const std::string& name, std::size_t max_chars) const;
  bool required_bool(const std::string& name) const;
  std::optional<long long> optional_int(const std::string& name) const;
  std::optional<nlohmann::json> optional_object(const std::string& name) const;

 private:
  const nlohmann::json* field(const std::string& name) const;
  nlohmann::json json_;
};

}  // namespace quillara::http
