/*
 * Wraps the SQLite C API and turns each failure into a DbError. Statement prepares, binds and
 * reads one query, and Connection opens a WAL-mode handle that also carries the search_text SQL
 * function. Transaction wraps BEGIN and COMMIT with a rollback on destruction, and Database pools
 * connections handed out as Lease objects. The usual order is to acquire a lease, optionally open
 * a Transaction on it, run statements and commit; when the lease ends, its connection goes back to
 * the idle list.
 */
#include "db/database.hpp"

#include "core/search_text.hpp"

namespace quillara::db {

namespace {
// With a handle the text is its latest error message. Without one (a failed open) it is SQLite's
// generic text for the code.
[[noreturn]] void fail(sqlite3* db, int rc, std::string_view what) {
  throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), rc);
}
}  // namespace

// The explicit length means `sql` need not end in a NUL. Only the first statement is compiled, and
// any text after it is ignored.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    fail(db, rc, "prepare");
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::int64_t v) {
  if (const int rc = sqlite3_bind_int64(stmt_, index, v); rc != SQLITE_OK) {
    fail(db_, rc, "bind");
  }
  return *this;
}

Statement& Statement::bind(int index, double v) {
  if (const int rc = sqlite3_bind_double(stmt_, index, v); rc != SQLITE_OK) {
    fail(db_, rc, "bind");
  }
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may go away once bind
// returns.
Statement& Statement::bind(int index, std::string_view v) {
  const int rc =
      sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) {
    fail(db_, rc, "bind");
  }
  return *this;
}

Statement& Statement::bind(int index, Null) {
  if (const int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK) {
    fail(db_, rc, "bind");
  }
  return *this;
}

// Any result other than a row or done throws, including busy after the timeout and constraint
// failures. fail never returns, so no return follows it.
bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    return true;
  }
  if (rc == SQLITE_DONE) {
    return false;
  }
  fail(db_, rc, "step");
}

void Statement::run() {
  while (step()) {
  }
}

bool Statement::is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
std::int64_t Statement::int64(int col) const { return sqlite3_column_int64(stmt_, col); }
double Statement::real(int col) const { return sqlite3_column_double(stmt_, col); }

// The byte count is read after the text pointer, so it is the length of the UTF-8 form. NULL gives
// an empty string.
std::string Statement::text(int col) const {
  const auto* p = sqlite3_column_text(stmt_, col);
  if (!p) {
    return {};
  }
  return {reinterpret_cast<const char*>(p),
          static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))};
}

std::optional<std::string> Statement::optional_text(int col) const {
  if (is_null(col)) {
    return std::nullopt;
  }
  return text(col);
}

namespace {
// NULL gives an empty string. The normalised text is local, so it is handed over with
// SQLITE_TRANSIENT for SQLite to copy.
void search_text_function(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    return;
  }
  const auto* raw = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const std::string words =
      search_text(std::string_view(raw, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))));
  sqlite3_result_text(ctx, words.data(), static_cast<int>(words.size()), SQLITE_TRANSIENT);
}
}  // namespace

// NOMUTEX leaves the handle unserialised, so each connection must be used by one thread at a time,
// as a lease gives. On a failed open the handle is closed and the message is taken from the code
// alone.
Connection::Connection(const std::filesystem::path& file, std::shared_ptr<std::mutex> writers)
    : writers_(std::move(writers)) {
  const int rc =
      sqlite3_open_v2(file.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db_);
    db_ = nullptr;
    fail(nullptr, rc, "open");
  }
  sqlite3_busy_timeout(db_, 5000);
  // foreign_keys holds per connection, so every connection sets it.
  exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  // The search index's triggers call it, so every connection that writes content needs it.
  sqlite3_create_function(db_, "search_text", 1,
                          SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                          &search_text_function, nullptr, nullptr);
}

Connection::~Connection() { sqlite3_close(db_); }

void Connection::exec(const std::string& sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    const std::string message = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw DbError("exec: " + message, rc);
  }
}

// The process-wide writer mutex is taken before BEGIN IMMEDIATE and held until the Transaction is
// destroyed, even after commit. Read transactions take no mutex. If BEGIN throws, the member lock
// is released as the object unwinds.
Transaction::Transaction(Connection& conn, Kind kind) : conn_(conn) {
  if (kind == Kind::kWrite) {
    write_lock_ = std::unique_lock(conn_.writers());
  }
  conn_.exec(kind == Kind::kWrite ? "BEGIN IMMEDIATE" : "BEGIN");
}

// Exceptions must not leave a destructor, so a failed ROLLBACK is swallowed.
Transaction::~Transaction() {
  if (!done_) {
    try {
      conn_.exec("ROLLBACK");
    } catch (const DbError&) {
      // The transaction is already gone (SQLite rolled it back itself).
    }
  }
}

// If COMMIT throws, done_ stays false, so the destructor still tries ROLLBACK.
void Transaction::commit() {
  conn_.exec("COMMIT");
  done_ = true;
}

// A moved-from lease holds no connection and returns nothing.
Lease::~Lease() {
  if (db_ && conn_) {
    db_->release(std::move(conn_));
  }
}

Database::Database(std::filesystem::path file, std::size_t max_connections)
    : file_(std::move(file)), max_(max_connections) {}

// Waits until a connection is idle or the pool may open another. `open_` counts every opened
// connection, leased or idle, and idle ones are reused last in, first out. The slot is reserved
// before the slow open runs outside the lock, and a failed open gives the slot back and wakes one
// waiter.
Lease Database::acquire() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [&] { return !idle_.empty() || open_ < max_; });
  if (!idle_.empty()) {
    auto conn = std::move(idle_.back());
    idle_.pop_back();
    return {*this, std::move(conn)};
  }
  ++open_;
  lock.unlock();
  try {
    return {*this, std::make_unique<Connection>(file_, writers_)};
  } catch (...) {
    std::lock_guard relock(mutex_);
    --open_;
    available_.notify_one();
    throw;
  }
}

// Returned connections stay open for reuse, so `open_` falls only after a failed open.
void Database::release(std::unique_ptr<Connection> conn) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(conn));
  available_.notify_one();
}

}  // namespace quillara::db
