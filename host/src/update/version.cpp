/*
 * Decides whether one dotted version is newer than another by comparing lists of numbers.
 */
#include "update/version.hpp"

#include <charconv>
#include <cstdint>
#include <vector>

namespace quillara::update {
namespace {

// Returns 0 unless the whole piece is digits that fit in 64 bits. An empty piece, an overflowing
// piece or trailing text such as "0-beta" all give 0.
std::uint64_t piece_number(std::string_view piece) {
  std::uint64_t value = 0;
  const auto* end = piece.data() + piece.size();
  const auto [stop, error] = std::from_chars(piece.data(), end, value);
  return error == std::errc() && stop == end ? value : 0;
}

// Every piece between dots becomes one number, so "1." gives 1, 0, and an empty string gives a
// single 0.
std::vector<std::uint64_t> version_numbers(std::string_view text) {
  std::vector<std::uint64_t> numbers;
  while (true) {
    const auto dot = text.find('.');
    numbers.push_back(piece_number(text.substr(0, dot)));
    if (dot == std::string_view::npos) {
      return numbers;
    }
    text.remove_prefix(dot + 1);
  }
}

}  // namespace

// For example, "1.10" gives 1, 10, which is newer than 1, 9 from "1.9". Plain string order would
// rank "1.10" lower.
bool is_newer_version(std::string_view candidate, std::string_view running) {
  // Lexicographic order on the number lists: a proper prefix sorts first.
  return version_numbers(running) < version_numbers(candidate);
}

}  // namespace quillara::update
