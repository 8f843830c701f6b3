#pragma once
// The demo workspace created on a fresh data folder: publishers with books, a school with
// teachers, learners, a parent and a coach, and a platform administrator.
#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "db/database.hpp"

namespace quillara::seed {

struct SeedInput {
  std::string password_hash;  // the demo password, hashed once for every account
  std::filesystem::path assets_dir;
  std::filesystem::path media_dir;
  TimePoint now;
};

struct DemoAccount {
  std::string email;
  std::string description;
};

const std::vector<DemoAccount>& demo_accounts();

// Seeds when the database has no workspace yet; returns whether it did.
bool seed_demo_if_empty(db::Connection& conn, const SeedInput& input);

}  // namespace quillara::seed
