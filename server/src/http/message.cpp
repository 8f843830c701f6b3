/*
 * Supplies the helpers behind Request and Response: case-insensitive header lookup over ordered
 * field lists, header replacement, and splitting a request target into a decoded path and query
 * parameters. Headers are kept as vectors of pairs, so repeated names and their order survive.
 * Lookups scan linearly and return the first match, header_values collects every match, and
 * set_header drops all same-name entries before appending one. parse_target percent-decodes the
 * path without treating '+' as a space, and decodes query keys and values with that rule.
 */
#include "http/message.hpp"

#include <algorithm>
#include <cctype>

namespace quillara::http {

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

bool iequals(std::string_view a, std::string_view b) {
  // ranges::equal also compares lengths, so "Host" and "Hosts" differ. Each char is cast to
  // unsigned char because tolower on a negative char is undefined.
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

namespace {
template <class List>
auto find_field(List& fields, std::string_view name) {
  // This is a template so that it serves both the Request and Response field lists. It returns the
  // first case-insensitive match, or end().
  return std::ranges::find_if(fields, [name](const auto& f) { return iequals(f.first, name); });
}

// Returns -1 for any character that is not a hex digit, and decode treats that as a broken escape.
int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// Percent-decodes `in`; `plus_is_space` for query components. False on a broken escape.
bool decode(std::string_view in, bool plus_is_space, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '%') {
      // Two characters must follow '%': for "a%4" (size 3), i is 1 and 1 + 2 >= 3, so it fails.
      if (i + 2 >= in.size()) {
        return false;
      }
      const int hi = hex_value(in[i + 1]);
      const int lo = hex_value(in[i + 2]);
      if (hi < 0 || lo < 0) {
        return false;
      }
      // The two digits form one byte: "%4A" gives 4 * 16 + 10 = 74.
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (plus_is_space && c == '+') {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return true;
}
}  // namespace

std::string Request::header(std::string_view name) const {
  const auto it = find_field(headers, name);
  return it == headers.end() ? std::string() : it->second;
}

std::vector<std::string> Request::header_values(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [k, v] : headers) {
    if (iequals(k, name)) {
      values.push_back(v);
    }
  }
  return values;
}

bool Request::has_header(std::string_view name) const {
  return find_field(headers, name) != headers.end();
}

std::string Request::param(const std::string& key) const {
  const auto it = params.find(key);
  return it == params.end() ? std::string() : it->second;
}

void Response::set_header(std::string_view name, std::string value) {
  // Every entry with the same name in any case is removed first, so exactly one value remains, and
  // it moves to the end of the list.
  std::erase_if(headers, [name](const auto& f) { return iequals(f.first, name); });
  headers.emplace_back(std::string(name), std::move(value));
}

std::string Response::header(std::string_view name) const {
  const auto it = find_field(headers, name);
  return it == headers.end() ? std::string() : it->second;
}

bool Response::has_header(std::string_view name) const {
  return find_field(headers, name) != headers.end();
}

bool parse_target(const std::string& target, std::string& path,
                  std::multimap<std::string, std::string>& params) {
  // Only origin-form targets pass; "*" and absolute URLs are refused.
  if (target.empty() || target[0] != '/') {
    return false;
  }
  const auto q = target.find('?');
  // When there is no '?', q is npos and substr takes the whole target as the path.
  if (!decode(std::string_view(target).substr(0, q), false, path)) {
    return false;
  }
  // The parameters are cleared only after the path has decoded. If a later pair fails, params
  // keeps the pairs decoded before it.
  params.clear();
  if (q == std::string::npos) {
    return true;
  }
  std::string_view query = std::string_view(target).substr(q + 1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // Empty pairs, such as those from "a=1&&b=2" or a trailing '&', are skipped.
    if (pair.empty()) {
      continue;
    }
    const auto eq = pair.find('=');
    std::string key;
    std::string value;
    // A key without '=' gets an empty value: "?draft" stores ("draft", "").
    if (!decode(pair.substr(0, eq), true, key) ||
        (eq != std::string_view::npos && !decode(pair.substr(eq + 1), true, value))) {
      return false;
    }
    // The multimap keeps repeated keys, so "a=1&a=2" stores both values.
    params.emplace(std::move(key), std::move(value));
  }
  return true;
}

}  // namespace quillara::http
