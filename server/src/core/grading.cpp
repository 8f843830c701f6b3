/*
 * Decides whether a learner's chosen index is right for a stored question payload in either of two
 * JSON shapes, counts a payload's choices, and prices answers and chapters. is_correct_choice
 * relies on marked_index to read the older shape's mark. answer_xp and choice_count take their
 * numbers and keys from shared_rules().
 */
#include "core/grading.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "core/shared_rules.hpp"

namespace quillara {

namespace {

// The index an older payload marks correct: a whole number or its decimal text.
std::optional<long long> marked_index(const nlohmann::json& value) {
  // Integers are returned as they are, negative ones included; a negative mark can never equal a
  // chosen index, which is_correct_choice requires to be non-negative.
  if (value.is_number_integer()) {
    return value.get<long long>();
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // Fractional or out-of-range floats are refused: 2.0 gives 2, while 2.5 and -1.0 give nothing;
    // NaN also fails this comparison.
    if (!(d >= 0 && d < 1e15)) {
      return std::nullopt;
    }
    const auto n = static_cast<long long>(d);
    return static_cast<double>(n) == d ? std::optional<long long>(n) : std::nullopt;
  }
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t");
    // A blank or all-whitespace string has no first non-space character. Example: " 3 " is trimmed
    // and read as 3.
    if (first == std::string::npos) {
      return std::nullopt;
    }
    const std::string_view digits(s.data() + first, last - first + 1);
    long long n = 0;
    // from_chars accepts a leading minus but no plus, so "-3" is refused by the check below and
    // "+3" fails to parse.
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Digits only: no sign, no fraction, nothing after the number.
    if (ec == std::errc() && ptr == digits.data() + digits.size() && digits.front() != '-') {
      return n;
    }
  }
  return std::nullopt;
}

}  // namespace

bool is_correct_choice(const nlohmann::json& payload, std::optional<long long> chosen) {
  if (!chosen || *chosen < 0 || !payload.is_object()) {
    return false;
  }
  const auto index = static_cast<std::size_t>(*chosen);
  // The newer "options" shape is tried first, so a payload carrying both shapes is graded by its
  // options.
  if (auto it = payload.find("options"); it != payload.end() && it->is_array()) {
    if (index >= it->size()) {
      return false;
    }
    const auto& option = (*it)[index];
    if (!option.is_object()) {
      return false;
    }
    const auto flag = option.find("correct");
    return flag != option.end() && flag->is_boolean() && flag->get<bool>();
  }
  if (auto it = payload.find("choices"); it != payload.end() && it->is_array()) {
    const auto mark = payload.find("correct");
    // The chosen index must fall within the choices list even though the mark alone decides
    // rightness.
    if (index >= it->size() || mark == payload.end()) {
      return false;
    }
    const auto marked = marked_index(*mark);
    return marked && *marked == *chosen;
  }
  return false;
}

std::size_t choice_count(const nlohmann::json& payload) {
  if (!payload.is_object()) {
    return 0;
  }
  // The first key of shared_rules().choice_lists holding an array gives the count; later keys are
  // not looked at.
  for (const auto& key : shared_rules().choice_lists) {
    if (auto it = payload.find(key); it != payload.end() && it->is_array()) {
      return it->size();
    }
  }
  return 0;
}

int answer_xp(bool answered_right_before, bool correct) {
  if (answered_right_before) {
    return 0;
  }
  const auto& xp = shared_rules().xp;
  return correct ? xp.correct : xp.wrong;
}

bool flawless_chapter(const std::vector<std::string>& questions,
                      const std::map<std::string, AnswerHistory>& history) {
  // An empty chapter is never flawless, and a question absent from history fails as unanswered.
  return !questions.empty() && std::ranges::all_of(questions, [&](const std::string& id) {
    const auto it = history.find(id);
    return it != history.end() && it->second.right && !it->second.wrong;
  });
}

}  // namespace quillara
