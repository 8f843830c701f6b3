/*
 * Turns a raw request body into a JSON object and reads typed fields from it, throwing ApiError
 * with status 400 whenever something is wrong. parse accepts a blank body as {}, limits nesting
 * through a parser callback, and insists that the top level is an object. Every accessor goes
 * through field, which treats a missing key and an explicit null alike: optional readers return
 * nothing for both, and required readers reject both. trimmed_text adds trimming, a character
 * check and a character-count limit on top of optional_string.
 */
#include "http/body.hpp"

#include "core/text.hpp"
#include "http/errors.hpp"

namespace quillara::http {

Body Body::parse(const std::string& raw) {
  // Covers both the empty body and one made only of spaces, tabs, CR and LF, so a handler with no
  // required fields accepts a request that sends nothing.
  if (raw.find_first_not_of(" \t\r\n") == std::string::npos) {
    return Body(nlohmann::json::object());
  }
  // Nesting is bounded while parsing, so no later walk over the value (copying, comparing,
  // freeing) can recurse deeper than this.
  bool too_deep = false;
  const nlohmann::json::parser_callback_t limit_depth =
      [&too_deep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // The flag is set once an object or array opens at depth kMaxDepth or deeper. From then on
        // every later event is refused, so the flag, not the parse result, decides the error.
        if (depth >= kMaxDepth && (event == nlohmann::json::parse_event_t::object_start ||
                                   event == nlohmann::json::parse_event_t::array_start)) {
          too_deep = true;
        }
        return !too_deep;
      };
  // Passing false turns off exceptions, so a syntax error comes back as a discarded value instead
  // of throwing.
  nlohmann::json parsed = nlohmann::json::parse(raw, limit_depth, false);
  // This is checked before is_discarded so that a body stopped by the depth limit reports
  // invalid_json rather than the generic bad_request below.
  if (too_deep) {
    throw ApiError(400, "invalid_json", "The request body is nested too deeply.");
  }
  if (parsed.is_discarded()) {
    throw bad_request("The request body is not valid JSON.");
  }
  if (!parsed.is_object()) {
    throw bad_request("The request body must be a JSON object.");
  }
  return Body(std::move(parsed));
}

const nlohmann::json* Body::field(const std::string& name) const {
  const auto it = json_.find(name);
  // An explicit null counts as absent here, so has() and every optional reader treat {"x": null}
  // exactly like {}.
  if (it == json_.end() || it->is_null()) {
    return nullptr;
  }
  // The pointer refers into json_ and stays valid only while this Body lives unchanged.
  return &*it;
}

bool Body::has(const std::string& name) const { return field(name) != nullptr; }

std::string Body::required_string(const std::string& name, std::size_t max_len) const {
  auto v = optional_string(name, max_len);
  if (!v) {
    throw bad_request("Field '" + name + "' is required.");
  }
  return *v;
}

std::optional<std::string> Body::optional_string(const std::string& name,
                                                 std::size_t max_len) const {
  const auto* v = field(name);
  if (!v) {
    return std::nullopt;
  }
  if (!v->is_string()) {
    throw bad_request("Field '" + name + "' must be a string.");
  }
  const auto& s = v->get_ref<const std::string&>();
  if (s.size() > max_len) {
    throw bad_request("Field '" + name + "' is longer than " + std::to_string(max_len) +
                      " characters.");
  }
  return s;
}

std::optional<std::string> Body::trimmed_text(const std::string& name,
                                              std::size_t max_chars) const {
  // A cheap byte bound comes before the character count: four bytes per allowed character, so
  // max_chars 100 admits at most 400 bytes.
  auto value = optional_string(name, max_chars * 4);
  if (!value) {
    return std::nullopt;
  }
  // Trimming happens before both checks, so blanks at either end count neither as unsafe
  // characters nor against the length limit.
  std::string text = trim(*value);
  if (has_unsafe_characters(text, true)) {
    throw ApiError(400, "bad_characters",
                   "Field '" + name + "' holds control or text-direction characters.");
  }
  if (text_length(text) > max_chars) {
    throw ApiError(
        400, "too_long",
        "Field '" + name + "' is longer than " + std::to_string(max_chars) + " characters.");
  }
  return text;
}

bool Body::required_bool(const std::string& name) const {
  const auto* v = field(name);
  if (!v) {
    throw bad_request("Field '" + name + "' is required.");
  }
  if (!v->is_boolean()) {
    throw bad_request("Field '" + name + "' must be true or false.");
  }
  return v->get<bool>();
}

std::optional<long long> Body::optional_int(const std::string& name) const {
  const auto* v = field(name);
  if (!v) {
    return std::nullopt;
  }
  // Signed and unsigned JSON integers both pass, but a number written with a fraction or exponent,
  // such as 3.0, is rejected.
  if (!v->is_number_integer()) {
    throw bad_request("Field '" + name + "' must be an integer.");
  }
  return v->get<long long>();
}

std::optional<nlohmann::json> Body::optional_object(const std::string& name) const {
  const auto* v = field(name);
  if (!v) {
    return std::nullopt;
  }
  if (!v->is_object()) {
    throw bad_request("Field '" + name + "' must be an object.");
  }
  // The optional holds its own copy of the nested object, so it outlives this Body.
  return *v;
}

}  // namespace quillara::http
