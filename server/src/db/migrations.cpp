/*
 * Brings a schema up to date: it creates the schema_migrations table if needed, reads the highest
 * recorded version (0 when none), then runs each migration numbered above it. Each migration's SQL
 * and its record row are committed together, and the returned number is the version reached.
 */
#include "db/migrations.hpp"

#include <stdexcept>

namespace quillara::db {

namespace {
// The name's leading digits are the version, so "012_tags.sql" yields 12; a name that does not
// start with a digit throws.
int version_of(const std::string& name) {
  std::size_t digits = 0;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) {
    ++digits;
  }
  if (digits == 0) {
    throw std::runtime_error("migration without a number: " + name);
  }
  return std::stoi(name.substr(0, digits));
}
}  // namespace

int migrate(Connection& conn, const std::vector<Migration>& migrations, const std::string& now) {
  conn.exec(
      "CREATE TABLE IF NOT EXISTS schema_migrations ("
      " version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_at TEXT NOT NULL)");
  int current = 0;
  {
    auto st = conn.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    if (st->step()) {
      current = st->integer(0);
    }
  }
  for (const auto& m : migrations) {
    const int version = version_of(m.name);
    // current advances as each migration applies, so a lower number listed after a higher one is
    // skipped.
    if (version <= current) {
      continue;
    }
    Transaction tx(conn);
    conn.exec(m.sql);
    conn.run("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)", version,
             m.name, now);
    tx.commit();
    current = version;
  }
  return current;
}

}  // namespace quillara::db
