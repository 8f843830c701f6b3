#include "service/publisher_stats_service.hpp"

#include <algorithm>
#include <map>

#include "http/errors.hpp"

namespace quillara::service {

using nlohmann::json;

namespace {

constexpr int kListLength = 10;
constexpr int kRecentCalls = 20;
constexpr int kHardMinAttempts = 3;

std::string publisher_workspace(const Principal& who) {
  for (const auto& m : who.memberships) {
    if (m.role == Role::kPublisherOwner || m.role == Role::kPublisherEditor) {
      return m.tenant_id;
    }
  }
  throw http::forbidden("Only a publisher's team can see these figures.");
}

json parsed(const std::optional<std::string>& text) {
  return text ? json::parse(*text, nullptr, false) : json();
}

// The books counted: the workspace's, or the one asked for. ?1 = workspace, ?2 = book or ''.
constexpr const char* kScope =
    "WITH scope AS (SELECT id FROM books WHERE tenant_id = ?1 AND (?2 = '' OR id = ?2)) ";

// Tokens of a stored call: as counted by the service, else estimated from the characters.
constexpr const char* kTokensIn = "COALESCE(input_tokens, (chars_in + 3) / 4)";
constexpr const char* kTokensOut = "COALESCE(output_tokens, (chars_out + 3) / 4)";
constexpr const char* kModel =
    "CASE WHEN model <> '' THEN model WHEN source = 'offline' THEN 'offline' ELSE 'unknown' END";

// The figures are read from the running totals of the answers (the answer_scope_* and
// answer_* tables), which a scope key names: one book, or all books of a workspace.
struct Scope {
  std::string tenant;
  std::string book;  // empty: every book of the workspace
  std::string key() const { return book.empty() ? "t:" + tenant : "b:" + book; }
};

json totals(db::Connection& conn, const Scope& scope, const std::string& since,
            const std::string& now) {
  json t;
  {
    auto st =
        conn.prepare(std::string(kScope) +
                     "SELECT COUNT(*) FROM (SELECT user_id FROM enrollments WHERE book_id IN "
                     "scope UNION SELECT user_id FROM answer_scope_learners WHERE scope = ?3)");
    st->bind_all(scope.tenant, scope.book, scope.key());
    st->step();
    t["learners"] = st->int64(0);
  }
  {
    // A learner answered in the window when their latest answer did.
    auto st =
        conn.prepare("SELECT COUNT(*) FROM answer_scope_learners WHERE scope = ? AND last_at >= ?");
    st->bind_all(scope.key(), since);
    st->step();
    t["learners_30d"] = st->int64(0);
  }
  {
    auto st = conn.prepare(
        "SELECT COALESCE(SUM(answers), 0), COALESCE(SUM(correct), 0) FROM answer_scope_days "
        "WHERE scope = ? AND day >= substr(?, 1, 10)");
    st->bind_all(scope.key(), since);
    st->step();
    t["answers_30d"] = st->int64(0);
    t["correct_30d"] = st->int64(1);
  }
  {
    auto st = conn.prepare(std::string(kScope) +
                           "SELECT COUNT(*) FROM enrollments WHERE book_id IN scope");
    st->bind_all(scope.tenant, scope.book);
    st->step();
    t["enrollments"] = st->int64(0);
  }
  // Seats come from the stored licences, counted as the licences page counts them: over the
  // licences in force now (stored active and not past their end), a licence's seats in use being
  // its school's enrolments in its book, and an organisation counting once.
  {
    auto st = conn.prepare(
        std::string(kScope) +
        "SELECT COALESCE(SUM((SELECT COUNT(*) FROM enrollments e WHERE e.book_id = l.book_id "
        "AND e.tenant_id = l.school_tenant_id)), 0), COALESCE(SUM(l.seats_total), 0), "
        "COUNT(DISTINCT l.school_tenant_id) FROM seat_licenses l WHERE l.book_id IN scope "
        "AND l.status = 'active' AND (l.valid_until = '' OR l.valid_until >= ?3)");
    st->bind_all(scope.tenant, scope.book, now);
    st->step();
    t["seats_used"] = st->int64(0);
    t["seats_total"] = st->int64(1);
    t["schools"] = st->int64(2);
  }
  return t;
}

// The window starts at midnight UTC, so a day's answers are all in it or all out.
json daily_answers(db::Connection& conn, const Scope& scope, const std::string& since) {
  auto st = conn.prepare(
      "SELECT day, answers, correct, learners FROM answer_scope_days WHERE scope = ? AND "
      "day >= substr(?, 1, 10) ORDER BY day");
  st->bind_all(scope.key(), since);
  json out = json::array();
  while (st->step()) {
    out.push_back({{"day", st->text(0)},
                   {"answers", st->int64(1)},
                   {"correct", st->int64(2)},
                   {"learners", st->int64(3)}});
  }
  return out;
}

json weak_topics(db::Connection& conn, const Scope& scope) {
  // A learner's mastery of a topic is their share of right answers in it; the topic's figure
  // is the mean over its learners, so a few busy learners do not outweigh the rest.
  auto st = conn.prepare(std::string(kScope) +
                         "SELECT topic, book_id, AVG(CAST(correct AS REAL) / answers), COUNT(*) "
                         "FROM answer_topic_learners WHERE book_id IN scope GROUP BY book_id, "
                         "topic ORDER BY 3, 4 DESC, topic LIMIT ?3");
  st->bind_all(scope.tenant, scope.book, kListLength);
  json out = json::array();
  while (st->step()) {
    out.push_back({{"topic", st->text(0)},
                   {"book_id", st->text(1)},
                   {"avg_score", st->real(2)},
                   {"learner_count", st->int64(3)}});
  }
  return out;
}

json hard_questions(db::Connection& conn, const Scope& scope) {
  auto st = conn.prepare(
      std::string(kScope) +
      "SELECT a.component_id, a.book_id, a.answers, a.correct, p.id, p.ord, ch.ord, "
      "co.payload_json, b.title_json FROM answer_questions a "
      "JOIN components co ON co.id = a.component_id JOIN pages p ON p.id = co.page_id "
      "JOIN chapters ch ON ch.id = p.chapter_id AND ch.book_id = a.book_id "
      "JOIN books b ON b.id = a.book_id WHERE a.book_id IN scope AND a.answers >= ?3 "
      "ORDER BY CAST(a.correct AS REAL) / a.answers, a.answers DESC, a.component_id LIMIT ?4");
  st->bind_all(scope.tenant, scope.book, kHardMinAttempts, kListLength);
  json out = json::array();
  while (st->step()) {
    const json payload = parsed(st->optional_text(7));
    out.push_back({{"component_id", st->text(0)},
                   {"book_id", st->text(1)},
                   {"attempts", st->int64(2)},
                   {"correct", st->int64(3)},
                   {"page_id", st->text(4)},
                   {"page_order", st->int64(5)},
                   {"chapter_order", st->int64(6)},
                   {"stem", payload.is_object() ? payload.value("stem", json("")) : json("")},
                   {"book_title", parsed(st->text(8))}});
  }
  return out;
}

json book_rows(db::Connection& conn, const Scope& scope) {
  auto st = conn.prepare(
      std::string(kScope) +
      "SELECT b.id, b.title_json, b.status, "
      // Enrolled learners, and those who answered without an enrolment (found by lookups,
      // several times cheaper here than a union of both lists).
      "(SELECT COUNT(*) FROM enrollments WHERE book_id = b.id) + (SELECT COUNT(*) FROM "
      "answer_scope_learners l WHERE l.scope = 'b:' || b.id AND NOT EXISTS (SELECT 1 FROM "
      "enrollments e WHERE e.user_id = l.user_id AND e.book_id = b.id)), "
      "COALESCE(a.n, 0), COALESCE(a.c, 0), "
      "(SELECT COUNT(*) FROM enrollments e WHERE e.book_id = b.id) "
      "FROM books b LEFT JOIN (SELECT book_id, SUM(answers) AS n, SUM(correct) AS c FROM "
      "answer_questions WHERE book_id IN scope GROUP BY book_id) a ON a.book_id = b.id "
      "WHERE b.id IN scope ORDER BY b.created_at, b.id");
  st->bind_all(scope.tenant, scope.book);
  json out = json::array();
  while (st->step()) {
    out.push_back({{"book_id", st->text(0)},
                   {"title", parsed(st->text(1))},
                   {"status", st->text(2)},
                   {"learners", st->int64(3)},
                   {"answers", st->int64(4)},
                   {"correct", st->int64(5)},
                   {"enrollments", st->int64(6)}});
  }
  return out;
}

// The workspace's latest calls, newest first, each priced on its own.
json recent_calls(db::Connection& conn, const std::string& tenant,
                  const ai_costs::PriceTable& prices) {
  auto st = conn.prepare(std::string("SELECT a.at, a.agent, ") + kModel + ", u.display_name, " +
                         kTokensIn + ", " + kTokensOut +
                         " FROM ai_usage a LEFT JOIN users u ON u.id = a.user_id WHERE "
                         "a.tenant_id = ? ORDER BY a.at DESC, a.id DESC LIMIT ?");
  st->bind_all(tenant, kRecentCalls);
  json out = json::array();
  while (st->step()) {
    const auto in = st->int64(4);
    const auto outt = st->int64(5);
    out.push_back({{"at", st->text(0)},
                   {"agent", st->text(1)},
                   {"model", st->text(2)},
                   {"user_name", st->optional_text(3).value_or("")},
                   {"input_tokens", in},
                   {"output_tokens", outt},
                   {"cost_cents",
                    ai_costs::whole_cents(ai_costs::micro_cents(prices, st->text(2), in, outt))}});
  }
  return out;
}

}  // namespace

std::string PublisherStatsService::window_start() const {
  const auto today = std::chrono::floor<std::chrono::days>(clock_.now());
  return to_iso(today - std::chrono::days(kWindowDays - 1));
}

json PublisherStatsService::analytics(const Principal& who,
                                      const std::optional<std::string>& book_id) {
  const std::string tenant = publisher_workspace(who);
  const std::string book = book_id.value_or("");
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  if (!book.empty()) {
    auto st = conn->prepare("SELECT 1 FROM books WHERE id = ? AND tenant_id = ?");
    st->bind_all(book, tenant);
    if (!st->step()) {
      throw http::not_found("No such book in your workspace.");
    }
  }
  const std::string since = window_start();
  const Scope scope{tenant, book};
  return {{"totals", totals(*conn, scope, since, to_iso(clock_.now()))},
          {"daily", daily_answers(*conn, scope, since)},
          {"weak_topics", weak_topics(*conn, scope)},
          {"hard_questions", hard_questions(*conn, scope)},
          {"books", book_rows(*conn, scope)}};
}

json PublisherStatsService::ai_usage(const Principal& who) {
  const std::string tenant = publisher_workspace(who);
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);
  json out;
  {
    auto st = conn->prepare("SELECT COUNT(*) FROM ai_usage WHERE tenant_id = ? AND at >= ?");
    st->bind_all(tenant, to_iso(clock_.now() - std::chrono::hours(24)));
    st->step();
    out["last_24h"] = {{"calls", st->int64(0)}};
  }
  struct Sum {
    std::int64_t calls = 0;
    std::int64_t in = 0;
    std::int64_t out = 0;
    std::int64_t micro = 0;
    void add(std::int64_t c, std::int64_t i, std::int64_t o, std::int64_t m) {
      calls += c;
      in += i;
      out += o;
      micro += m;
    }
  };
  Sum total;
  std::map<std::string, Sum> by_day;
  std::map<std::string, Sum> by_agent;
  std::map<std::string, Sum> by_model;
  {
    auto st = conn->prepare(std::string("SELECT substr(at, 1, 10), agent, ") + kModel +
                            ", COUNT(*), SUM(" + kTokensIn + "), SUM(" + kTokensOut +
                            ") FROM ai_usage WHERE tenant_id = ? AND at >= ? GROUP BY 1, 2, 3");
    st->bind_all(tenant, window_start());
    while (st->step()) {
      const auto calls = st->int64(3);
      const auto in = st->int64(4);
      const auto outt = st->int64(5);
      const auto micro = ai_costs::micro_cents(prices_, st->text(2), in, outt);
      total.add(calls, in, outt, micro);
      by_day[st->text(0)].add(calls, in, outt, micro);
      by_agent[st->text(1)].add(calls, in, outt, micro);
      by_model[st->text(2)].add(calls, in, outt, micro);
    }
  }
  out["last_30d"] = {{"calls", total.calls},
                     {"input_tokens", total.in},
                     {"output_tokens", total.out},
                     {"cost_cents", ai_costs::whole_cents(total.micro)}};
  out["daily"] = json::array();
  for (const auto& [day, s] : by_day) {
    out["daily"].push_back(
        {{"day", day}, {"calls", s.calls}, {"cost_cents", ai_costs::whole_cents(s.micro)}});
  }
  // Busiest first; equal counts by name, so the order is stable.
  auto ranked = [](const std::map<std::string, Sum>& m) {
    std::vector<std::pair<std::string, Sum>> v(m.begin(), m.end());
    std::stable_sort(v.begin(), v.end(),
                     [](const auto& a, const auto& b) { return a.second.calls > b.second.calls; });
    return v;
  };
  out["by_agent"] = json::array();
  for (const auto& [agent, s] : ranked(by_agent)) {
    out["by_agent"].push_back(
        {{"agent", agent}, {"calls", s.calls}, {"cost_cents", ai_costs::whole_cents(s.micro)}});
  }
  out["by_model"] = json::array();
  for (const auto& [model, s] : ranked(by_model)) {
    out["by_model"].push_back({{"model", model},
                               {"calls", s.calls},
                               {"input_tokens", s.in},
                               {"output_tokens", s.out},
                               {"cost_cents", ai_costs::whole_cents(s.micro)}});
  }
  out["recent"] = recent_calls(*conn, tenant, prices_);
  return out;
}

json PublisherStatsService::my_ai_usage(const Principal& who) {
  auto conn = db_.acquire();
  auto st =
      conn->prepare(std::string("SELECT ") + kModel + ", COUNT(*), SUM(" + kTokensIn + "), SUM(" +
                    kTokensOut + ") FROM ai_usage WHERE user_id = ? AND at >= ? GROUP BY 1");
  st->bind_all(who.user_id, window_start());
  std::int64_t calls = 0;
  std::int64_t in = 0;
  std::int64_t out = 0;
  std::int64_t micro = 0;
  while (st->step()) {
    calls += st->int64(1);
    in += st->int64(2);
    out += st->int64(3);
    micro += ai_costs::micro_cents(prices_, st->text(0), st->int64(2), st->int64(3));
  }
  return {{"calls", calls},
          {"input_tokens", in},
          {"output_tokens", out},
          {"cost_cents", ai_costs::whole_cents(micro)}};
}

}  // namespace quillara::service
