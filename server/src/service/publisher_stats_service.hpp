#pragma once
// The publisher's read-only figures: how learners get on with its books, and what its AI work
// cost. Everything is counted for the caller's own publisher workspace only.
#include <optional>
#include <string>

#include "core/ai_costs.hpp"
#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "records/publisher_stats.hpp"

namespace quillara::service {

// The 30-day windows are whole UTC days: today and the 29 before it.
inline constexpr int kWindowDays = 30;

class PublisherStatsService {
 public:
  PublisherStatsService(db::Database& db, const Clock& clock, ai_costs::PriceTable prices)
      : db_(db), clock_(clock), prices_(std::move(prices)) {}

  // Totals, answers per day, weak topics, hardest questions and a per-book table; narrowed to
  // one book of the workspace when `book_id` is given (404 for any other book). `workspace`
  // names the publisher (403 unless the caller is its owner or editor); left out, the caller's
  // first publisher.
  records::Analytics analytics(const Principal& who, const std::optional<std::string>& book_id,
                               const std::optional<std::string>& workspace = std::nullopt);
  // Calls, tokens and cost over 24 hours and 30 days, per day, per agent, per model, and the
  // latest calls.
  records::AiUsage ai_usage(const Principal& who,
                            const std::optional<std::string>& workspace = std::nullopt);
  // The caller's own AI calls over the 30-day window.
  records::AiTotals my_ai_usage(const Principal& who);

 private:
  std::string window_start() const;
  db::Database& db_;
  const Clock& clock_;
  ai_costs::PriceTable prices_;
};

}  // namespace quillara::service
