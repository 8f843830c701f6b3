// How siblings are renumbered when the studio adds, moves and removes them.
#include "core/ordering.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillara {
namespace {

using Ids = std::vector<std::string>;

// Stores the arrangement back as orders 1..n, as the repository does.
std::vector<Sibling> renumbered(const Ids& ids) {
  std::vector<Sibling> out;
  for (std::size_t i = 0; i < ids.size(); ++i)
    out.push_back({ids[i], static_cast<long long>(i + 1)});
  return out;
}

long long order_of(const std::vector<Sibling>& s, const std::string& id) {
  return std::find_if(s.begin(), s.end(), [&](const Sibling& x) { return x.id == id; })->order;
}

TEST(Ordering, PlacesBeforeTheHolderOfTheRequestedOrder) {
  const std::vector<Sibling> abc{{"a", 1}, {"b", 2}, {"c", 3}};
  struct Case {
    std::optional<std::string> moved;
    std::optional<long long> requested;
    Ids expected;
  };
  const std::vector<Case> cases = {
      {"n", 4, {"a", "b", "c", "n"}},             // a new item past the last
      {"n", std::nullopt, {"a", "b", "c", "n"}},  // a new item without an order
      {"n", 2, {"a", "n", "b", "c"}},             // a new item in the middle
      {"n", -5, {"n", "a", "b", "c"}},            // below the first
      {"c", 1, {"c", "a", "b"}},                  // moved up
      {"a", 3, {"b", "a", "c"}},                  // moved down: before the holder of 3
      {"a", 100001, {"b", "c", "a"}},             // the studio's temporary order
      {"b", 2, {"a", "b", "c"}},                  // its own order: nothing moves
      {std::nullopt, std::nullopt, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(arrange(abc, c.moved, c.requested), c.expected)
        << c.moved.value_or("-") << " to " << c.requested.value_or(0);
  }
  // Stored orders with gaps and ties (data written before) are read by order, then id.
  EXPECT_EQ(arrange({{"z", 7}, {"y", 2}, {"x", 7}}, std::nullopt, std::nullopt),
            (Ids{"y", "x", "z"}));
}

// The studio exchanges two neighbours with three writes: A := 100,000 + a; B := a; A := b.
// Whatever the list's length and position, that must swap exactly those two.
TEST(Ordering, TheStudiosThreeStepExchangeSwapsNeighbours) {
  for (int n = 2; n <= 6; ++n) {
    Ids start;
    for (int i = 0; i < n; ++i) start.push_back(std::string(1, static_cast<char>('a' + i)));
    for (int i = 0; i < n; ++i) {
      for (const int step : {-1, 1}) {
        const int j = i + step;
        if (j < 0 || j >= n) continue;
        auto s = renumbered(start);
        const auto& a = start[static_cast<std::size_t>(i)];
        const auto& b = start[static_cast<std::size_t>(j)];
        const auto a_old = order_of(s, a);
        const auto b_old = order_of(s, b);
        s = renumbered(arrange(s, a, 100000 + a_old));
        s = renumbered(arrange(s, b, a_old));
        const auto ids = arrange(s, a, b_old);
        Ids expected = start;
        std::swap(expected[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(j)]);
        EXPECT_EQ(ids, expected) << "n=" << n << " moving " << a << (step < 0 ? " up" : " down");
      }
    }
  }
}

}  // namespace
}  // namespace quillara
