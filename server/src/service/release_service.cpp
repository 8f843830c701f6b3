/*
 * Serves the release manifest by rereading the JSON file on every call, so edits to the file show
 * without a restart. A missing or unopenable file gives an empty object, and unparsable content or
 * a non-object gives a 500. The "desktop" and "android" records are kept only when valid_record
 * accepts them; a rejected one is logged and left out. Every other key is copied through
 * unchecked.
 */
#include "service/release_service.hpp"

#include <fstream>
#include <iostream>

#include "http/errors.hpp"

namespace quillara::service {

using nlohmann::json;

namespace {
bool is_version(const std::string& v) {
  // Digits and single dots only, at most 40 characters: "1.2.10" passes, while ".1", "1.", "1..2"
  // and "1.2-beta" fail.
  if (v.empty() || v.size() > 40 || v.front() == '.' || v.back() == '.') {
    return false;
  }
  for (char c : v) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.')) {
      return false;
    }
  }
  return v.find("..") == std::string::npos;
}

bool is_sha256_hex(const std::string& v) {
  // Exactly 64 hex digits; isxdigit accepts both upper- and lower-case letters.
  return v.size() == 64 &&
         std::all_of(v.begin(), v.end(), [](char c) { return std::isxdigit(c) != 0; });
}

bool valid_record(const json& r) {
  if (!r.is_object()) {
    return false;
  }
  const auto version = r.find("version");
  const auto url = r.find("url");
  if (version == r.end() || !version->is_string() || !is_version(version->get<std::string>())) {
    return false;
  }
  if (url == r.end() || !url->is_string() || url->get<std::string>().empty()) {
    return false;
  }
  // Optional fields: an absent sha256, sig or version_code is fine, but a present one of the wrong
  // type or form rejects the whole record.
  if (auto s = r.find("sha256");
      s != r.end() && !(s->is_string() && is_sha256_hex(s->get<std::string>()))) {
    return false;
  }
  if (auto s = r.find("sig"); s != r.end() && !s->is_string()) {
    return false;
  }
  if (auto c = r.find("version_code"); c != r.end() && !c->is_number()) {
    return false;
  }
  return true;
}
}  // namespace

json validated_releases(const json& manifest) {
  json out = json::object();
  for (const auto& [key, value] : manifest.items()) {
    if (key == "desktop" || key == "android") {
      if (valid_record(value)) {
        out[key] = value;
      } else {
        std::cerr << "quillara-server: releases.json: the '" << key
                  << "' record is incomplete and is not offered" << std::endl;
      }
    } else {
      out[key] = value;
    }
  }
  return out;
}

json ReleaseService::current() const {
  std::ifstream in(file_);
  if (!in) {
    return json::object();
  }
  // Parsing with exceptions turned off, so malformed text yields a discarded value that is checked
  // below instead of throwing.
  json manifest = json::parse(in, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) {
    std::cerr << "quillara-server: releases.json is not a JSON object" << std::endl;
    throw http::ApiError(500, "releases_invalid", "The release manifest is unreadable.");
  }
  return validated_releases(manifest);
}

}  // namespace quillara::service
