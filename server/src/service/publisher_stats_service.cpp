/*
 * Serves a publisher's learning analytics and AI cost figures, plus a user's own AI totals.
 * Workspace calls first resolve the caller's publisher workspace through publisher_workspace,
 * throwing 403 otherwise, and then read inside one read transaction. AI usage arrives as groups;
 * each group is priced from the price table in millionths of a cent and summed. Only the finished
 * sums are turned into whole cents. All 30-day figures start at window_start.
 */
#include "service/publisher_stats_service.hpp"

#include <algorithm>
#include <map>
#include <vector>

#include "http/errors.hpp"
#include "repo/ai_usage_repo.hpp"
#include "repo/publisher_stats_repo.hpp"

namespace quillara::service {

namespace {

constexpr int kListLength = 10;
constexpr int kRecentCalls = 20;
// A question needs at least this many attempts before it can appear among the hardest.
constexpr int kHardMinAttempts = 3;

std::string publisher_workspace(const Principal& who, const std::optional<std::string>& named) {
  if (auto tenant = studio_workspace(who.memberships, named)) {
    return *tenant;
  }
  throw http::forbidden("Only a publisher's team can see these figures.");
}

// Calls, tokens and their price in millionths of a cent, summed as they come.
struct Sum {
  std::int64_t calls = 0;
  std::int64_t in = 0;
  std::int64_t out = 0;
  std::int64_t micro = 0;
  void add(const records::AiUsageGroup& g, std::int64_t price) {
    calls += g.calls;
    in += g.input_tokens;
    out += g.output_tokens;
    micro += price;
  }
  records::AiTotals totals() const { return {calls, in, out, ai_costs::whole_cents(micro)}; }
};

// Busiest first; equal counts by name, so the order is stable.
std::vector<std::pair<std::string, Sum>> ranked(const std::map<std::string, Sum>& m) {
  // The copied map is already in key order, and stable_sort keeps that order among equal call
  // counts, which is what makes ties fall by name.
  std::vector<std::pair<std::string, Sum>> v(m.begin(), m.end());
  std::stable_sort(v.begin(), v.end(),
                   [](const auto& a, const auto& b) { return a.second.calls > b.second.calls; });
  return v;
}

}  // namespace

std::string PublisherStatsService::window_start() const {
  // Floors to midnight of the clock's current day, then steps back kWindowDays − 1 = 29 days. At
  // 15:00 on the 30th of a month, the window starts at 00:00 on the 1st.
  const auto today = std::chrono::floor<std::chrono::days>(clock_.now());
  return to_iso(today - std::chrono::days(kWindowDays - 1));
}

records::Analytics PublisherStatsService::analytics(const Principal& who,
                                                    const std::optional<std::string>& book_id,
                                                    const std::optional<std::string>& workspace) {
  const repo::StatsScope scope{publisher_workspace(who, workspace), book_id.value_or("")};
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  repo::PublisherStatsRepo stats(*conn);
  // An empty book string means the whole workspace. A book outside the caller's workspace gets 404
  // before any figure is read.
  if (!scope.book.empty() && !stats.has_book(scope.tenant, scope.book)) {
    throw http::not_found("No such book in your workspace.");
  }
  const std::string since = window_start();
  // Only the totals and the daily answers receive the window bounds; the topic, question and book
  // lists are passed no date limit here.
  return {stats.totals(scope, since, to_iso(clock_.now())), stats.daily_answers(scope, since),
          stats.weak_topics(scope, kListLength),
          stats.hard_questions(scope, kHardMinAttempts, kListLength), stats.books(scope)};
}

records::AiUsage PublisherStatsService::ai_usage(const Principal& who,
                                                 const std::optional<std::string>& workspace) {
  const std::string tenant = publisher_workspace(who, workspace);
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  repo::AiUsageRepo usage(*conn);
  records::AiUsage out;
  // A rolling 24 hours back from now, unlike the 30-day window, which is aligned to whole days.
  out.calls_24h =
      usage.workspace_calls_since(tenant, to_iso(clock_.now() - std::chrono::hours(24)));
  Sum total;
  std::map<std::string, Sum> by_day;
  std::map<std::string, Sum> by_agent;
  std::map<std::string, Sum> by_model;
  // Each group is priced once, and that price feeds the overall total and the day, agent and model
  // sums alike.
  for (const auto& g : usage.workspace_usage(tenant, window_start())) {
    const auto micro = ai_costs::micro_cents(prices_, g.model, g.input_tokens, g.output_tokens);
    total.add(g, micro);
    by_day[g.day].add(g, micro);
    by_agent[g.agent].add(g, micro);
    by_model[g.model].add(g, micro);
  }
  out.last_30d = total.totals();
  for (const auto& [day, s] : by_day) {
    out.daily.push_back({day, s.calls, ai_costs::whole_cents(s.micro)});
  }
  for (const auto& [agent, s] : ranked(by_agent)) {
    out.by_agent.push_back({agent, s.calls, ai_costs::whole_cents(s.micro)});
  }
  for (const auto& [model, s] : ranked(by_model)) {
    out.by_model.push_back({model, s.calls, s.in, s.out, ai_costs::whole_cents(s.micro)});
  }
  // The latest calls, each priced on its own.
  out.recent = usage.latest_calls(tenant, kRecentCalls);
  // Each recent call is rounded to whole cents separately, so these figures need not add up to the
  // 30-day total.
  for (auto& call : out.recent) {
    call.cost_cents = ai_costs::whole_cents(
        ai_costs::micro_cents(prices_, call.model, call.input_tokens, call.output_tokens));
  }
  return out;
}

// Checks no workspace membership and opens no transaction; it sums every usage group the
// repository returns for the caller since the window start.
records::AiTotals PublisherStatsService::my_ai_usage(const Principal& who) {
  auto conn = db_.acquire();
  Sum total;
  for (const auto& g : repo::AiUsageRepo(*conn).user_usage(who.user_id, window_start())) {
    total.add(g, ai_costs::micro_cents(prices_, g.model, g.input_tokens, g.output_tokens));
  }
  return total.totals();
}

}  // namespace quillara::service
