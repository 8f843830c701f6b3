#pragma once
// SQLite access: a pool of connections (WAL mode), prepared statements with bound parameters
// only, and transactions that roll back unless committed.
#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillara::db {

// A database failure. Its text is for the server log only, never for a reply.
class DbError : public std::runtime_error {
 public:
  DbError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }
  bool is_constraint() const { return (code_ & 0xff) == SQLITE_CONSTRAINT; }

 private:
  int code_;
};

using Null = std::nullptr_t;

template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};
template <typename T>
struct is_tuple : std::false_type {};
template <typename... T>
struct is_tuple<std::tuple<T...>> : std::true_type {};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, std::int64_t v);
  Statement& bind(int index, int v) { return bind(index, static_cast<std::int64_t>(v)); }
  Statement& bind(int index, long long v) { return bind(index, static_cast<std::int64_t>(v)); }
  Statement& bind(int index, bool v) { return bind(index, static_cast<std::int64_t>(v ? 1 : 0)); }
  Statement& bind(int index, double v);
  Statement& bind(int index, std::string_view v);
  Statement& bind(int index, const std::string& v) { return bind(index, std::string_view(v)); }
  Statement& bind(int index, const char* v) { return bind(index, std::string_view(v)); }
  Statement& bind(int index, Null);
  template <typename T>
  Statement& bind(int index, const std::optional<T>& v) {
    return v ? bind(index, *v) : bind(index, nullptr);
  }

  template <typename... Args>
  Statement& bind_all(const Args&... args) {
    int i = 0;
    (bind(++i, args), ...);
    return *this;
  }

  // Advances to the next row; false when done.
  bool step();
  // Runs a statement that returns no rows.
  void run();

  bool is_null(int col) const;
  std::int64_t int64(int col) const;
  int integer(int col) const { return static_cast<int>(int64(col)); }
  bool boolean(int col) const { return int64(col) != 0; }
  double real(int col) const;
  std::string text(int col) const;
  std::optional<std::string> optional_text(int col) const;
  // For reading rows of a shape known only at run time (column names and types).
  sqlite3_stmt* raw() { return stmt_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Reads one column of the current row as T: a number, text, or an optional of either (NULL
// gives nullopt).
template <typename T>
T column(const Statement& st, int col) {
  if constexpr (std::is_same_v<T, std::string>) {
    return st.text(col);
  } else if constexpr (std::is_same_v<T, bool>) {
    return st.boolean(col);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(st.real(col));
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(st.int64(col));
  } else {
    static_assert(is_optional<T>::value, "a column is a number, text, or an optional of one");
    if (st.is_null(col)) {
      return std::nullopt;
    }
    return column<typename T::value_type>(st, col);
  }
}

// Reads the current row as Row: a scalar reads column 0, a std::tuple its columns in order,
// and any other type is built by its `static Row from_row(const db::Statement&)`.
template <typename Row>
Row read_row(const Statement& st) {
  if constexpr (is_tuple<Row>::value) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return Row{column<std::tuple_element_t<I, Row>>(st, static_cast<int>(I))...};
    }
    (std::make_index_sequence<std::tuple_size_v<Row>>{});
  } else if constexpr (requires { Row::from_row(st); }) {
    return Row::from_row(st);
  } else {
    return column<Row>(st, 0);
  }
}

class Connection {
 public:
  // `writers` is shared by the connections of one database: write transactions take it, so
  // writers queue in the process instead of polling SQLite's lock.
  Connection(const std::filesystem::path& file, std::shared_ptr<std::mutex> writers);
  explicit Connection(const std::filesystem::path& file)
      : Connection(file, std::make_shared<std::mutex>()) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void exec(const std::string& sql);
  template <typename... Args>
  void run(std::string_view sql, const Args&... args) {
    Statement st(db_, sql);
    st.bind_all(args...);
    st.run();
  }
  std::unique_ptr<Statement> prepare(std::string_view sql) {
    return std::make_unique<Statement>(db_, sql);
  }
  // Every row of a query, each read as Row (see read_row).
  template <typename Row, typename... Args>
  std::vector<Row> query_all(std::string_view sql, const Args&... args) {
    Statement st(db_, sql);
    st.bind_all(args...);
    std::vector<Row> out;
    while (st.step()) {
      out.push_back(read_row<Row>(st));
    }
    return out;
  }
  // The first row of a query, or nullopt when it has none.
  template <typename Row, typename... Args>
  std::optional<Row> query_one(std::string_view sql, const Args&... args) {
    Statement st(db_, sql);
    st.bind_all(args...);
    if (!st.step()) {
      return std::nullopt;
    }
    return read_row<Row>(st);
  }
  // The first row's first column (a count, a sum), or `fallback` when there is no row.
  template <typename T, typename... Args>
  T query_value(std::string_view sql, const T& fallback, const Args&... args) {
    return query_one<T>(sql, args...).value_or(fallback);
  }
  std::int64_t changes() const { return sqlite3_changes(db_); }
  std::int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
  sqlite3* raw() { return db_; }
  std::mutex& writers() { return *writers_; }

 private:
  sqlite3* db_ = nullptr;
  std::shared_ptr<std::mutex> writers_;
};

// Rolls back in its destructor unless commit() was called. Writers take the write lock at
// BEGIN (IMMEDIATE), so two writers never deadlock on a lock upgrade.
class Transaction {
 public:
  enum class Kind { kRead, kWrite };
  explicit Transaction(Connection& conn, Kind kind = Kind::kWrite);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& conn_;
  std::unique_lock<std::mutex> write_lock_;
  bool done_ = false;
};

class Database;

// A connection borrowed from the pool; returned when the lease ends.
class Lease {
 public:
  Lease(Database& db, std::unique_ptr<Connection> conn) : db_(&db), conn_(std::move(conn)) {}
  Lease(Lease&& other) noexcept = default;
  ~Lease();
  Connection& operator*() { return *conn_; }
  Connection* operator->() { return conn_.get(); }

 private:
  Database* db_;
  std::unique_ptr<Connection> conn_;
};

class Database {
 public:
  explicit Database(std::filesystem::path file, std::size_t max_connections = 8);
  Lease acquire();

 private:
  friend class Lease;
  void release(std::unique_ptr<Connection> conn);

  std::filesystem::path file_;
  std::size_t max_;
  std::size_t open_ = 0;
  std::shared_ptr<std::mutex> writers_ = std::make_shared<std::mutex>();
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace quillara::db
