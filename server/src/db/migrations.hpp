#pragma once
// Numbered SQL migrations ("001_initial.sql", …), applied in order; the applied versions are
// recorded in schema_migrations.
#include <string>
#include <vector>

#include "db/database.hpp"

namespace quillara::db {

struct Migration {
  std::string name;  // file name; its leading number is the version
  std::string sql;
};

const std::vector<Migration>& embedded_migrations();

// Applies every migration newer than the stored version; returns the resulting version.
int migrate(Connection& conn, const std::vector<Migration>& migrations, const std::string& now);

}  // namespace quillara::db
