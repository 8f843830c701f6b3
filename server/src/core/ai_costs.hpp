#pragma once
// What AI calls cost: a price per model for a million tokens in and out, in US cents.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillara::ai_costs {

struct Price {
  std::int64_t in_cents = 0;   // per million input tokens
  std::int64_t out_cents = 0;  // per million output tokens
};

// Model name → price. The entry "*" prices every model not named.
using PriceTable = std::map<std::string, Price, std::less<>>;

// "model=IN:OUT,model=IN:OUT,…" with whole cents per million tokens; nothing when malformed.
std::optional<PriceTable> parse(std::string_view text);

// The cost of calls in millionths of a cent, so sums stay exact until they are rounded.
std::int64_t micro_cents(const PriceTable& prices, std::string_view model, std::int64_t in_tokens,
                         std::int64_t out_tokens);

// Millionths of a cent to whole cents, halves up.
inline std::int64_t whole_cents(std::int64_t micro) { return (micro + 500'000) / 1'000'000; }

// Estimated tokens of a text of `chars` characters when the service did not count them.
inline std::int64_t estimated_tokens(std::int64_t chars) { return (chars + 3) / 4; }

}  // namespace quillara::ai_costs
