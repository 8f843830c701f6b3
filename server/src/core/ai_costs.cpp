/*
 * Parses a price list given in whole cents per million tokens for each model, and prices AI calls
 * against it. parse builds the PriceTable that micro_cents later reads, and it refuses the whole
 * text if any one item is malformed. micro_cents looks up the exact model first, then the "*"
 * entry, and returns zero when neither exists.
 */
#include "core/ai_costs.hpp"

#include <charconv>

namespace quillara::ai_costs {

namespace {

// Accepts only a field made entirely of digits with a value from 0 to 100,000,000; an empty field,
// a trailing character or a minus sign gives nullopt.
std::optional<std::int64_t> number(std::string_view s) {
  std::int64_t v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < 0 || v > 100'000'000) {
    return std::nullopt;
  }
  return v;
}

}  // namespace

std::optional<PriceTable> parse(std::string_view text) {
  PriceTable table;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const auto item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const auto eq = item.find('=');
    // The colon is searched from the '=' onward, so "m=300:1200" splits into name "m", input 300
    // and output 1200; an empty item, as in ",,", has no '=' and fails the whole text.
    const auto colon = item.find(':', eq == std::string_view::npos ? 0 : eq);
    if (eq == std::string_view::npos || eq == 0 || colon == std::string_view::npos) {
      return std::nullopt;
    }
    const auto in = number(item.substr(eq + 1, colon - eq - 1));
    const auto out = number(item.substr(colon + 1));
    if (!in || !out) {
      return std::nullopt;
    }
    // If a model name appears twice, the last price given is kept.
    table[std::string(item.substr(0, eq))] = Price{*in, *out};
  }
  if (table.empty()) {
    return std::nullopt;
  }
  return table;
}

std::int64_t micro_cents(const PriceTable& prices, std::string_view model, std::int64_t in_tokens,
                         std::int64_t out_tokens) {
  auto it = prices.find(model);
  if (it == prices.end()) {
    it = prices.find("*");
  }
  if (it == prices.end()) {
    return 0;
  }
  // Cents per million tokens times tokens gives millionths of a cent: 2,000 input tokens at 300
  // cents give 600,000, which is 0.6 cent.
  return in_tokens * it->second.in_cents + out_tokens * it->second.out_cents;
}

}  // namespace quillara::ai_costs
