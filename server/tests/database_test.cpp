// Reading rows through the connection's query helpers.
#include "db/database.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillara::db {
namespace {

// A record type for the query below: from_row reads column 0 as text and column 1 as an optional
// integer, so a NULL score comes back as an empty optional.
struct Pair {
  std::string name;
  std::optional<std::int64_t> score;
  static Pair from_row(const Statement& st) {
    return {st.text(0), column<std::optional<std::int64_t>>(st, 1)};
  }
};

class QueryTest : public ::testing::Test {
 protected:
  // Each test gets a fresh fixture and so a new in-memory database holding exactly two rows: ada
  // with score 3, and bo with a NULL score.
  void SetUp() override {
    conn.exec("CREATE TABLE t (name TEXT NOT NULL, score INTEGER, ratio REAL)");
    conn.run("INSERT INTO t VALUES (?, ?, ?)", "ada", 3, 0.5);
    // nullptr binds as SQL NULL, which the optional columns later read back as std::nullopt.
    conn.run("INSERT INTO t VALUES (?, ?, ?)", "bo", nullptr, 1.5);
  }
  Connection conn{":memory:"};
};

TEST_F(QueryTest, ReadsScalarsTuplesAndRecordTypes) {
  EXPECT_EQ(conn.query_all<std::string>("SELECT name FROM t ORDER BY name"),
            (std::vector<std::string>{"ada", "bo"}));
  using Row = std::tuple<std::string, std::optional<int>, double>;
  // ORDER BY fixes the row order so the whole vector can be compared; bo's NULL score lands in the
  // tuple's optional<int> as nullopt.
  EXPECT_EQ(conn.query_all<Row>("SELECT name, score, ratio FROM t ORDER BY name"),
            (std::vector<Row>{{"ada", 3, 0.5}, {"bo", std::nullopt, 1.5}}));
  auto pairs = conn.query_all<Pair>("SELECT name, score FROM t WHERE name = ?", "bo");
  ASSERT_EQ(pairs.size(), 1U);
  EXPECT_EQ(pairs[0].name, "bo");
  EXPECT_FALSE(pairs[0].score.has_value());
}

TEST_F(QueryTest, OneRowOrNone) {
  EXPECT_EQ(conn.query_one<std::string>("SELECT name FROM t WHERE score = ?", 3), "ada");
  // No row has score 9, so query_one yields std::nullopt.
  EXPECT_EQ(conn.query_one<std::string>("SELECT name FROM t WHERE score = ?", 9), std::nullopt);
  EXPECT_EQ(conn.query_value<std::int64_t>("SELECT COUNT(*) FROM t", 0), 2);
  // The last argument is the fallback: no row matches 'zz', so -1 comes back.
  EXPECT_EQ(conn.query_value<std::int64_t>("SELECT score FROM t WHERE name = 'zz'", -1), -1);
  EXPECT_TRUE(conn.query_value<bool>("SELECT score > 2 FROM t WHERE name = 'ada'", false));
}

}  // namespace
}  // namespace quillara::db
