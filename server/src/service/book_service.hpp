#pragma once
// Books as their readers see them: lists scoped by role, the full structure, the public
// marketplace.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/principal.hpp"
#include "db/database.hpp"
#include "repo/book_repo.hpp"

namespace quillara::service {

nlohmann::json book_summary(const repo::BookRow& b);
nlohmann::json marketplace_entry(const repo::BookRow& b);

class BookService {
 public:
  explicit BookService(db::Database& db) : db_(db) {}

  // The books the caller may read, optionally only those of one workspace.
  nlohmann::json list(const Principal& who, const std::optional<std::string>& tenant_id);
  nlohmann::json full(const Principal& who, const std::string& book_id);
  // One page of the public catalogue and the number of books in it without paging.
  struct CataloguePage {
    nlohmann::json books;
    long total = 0;
  };
  // `limit` < 0: the whole catalogue.
  CataloguePage marketplace(const std::string& search, long limit, long offset);
  // A published book of a publisher; 404 for anything else (drafts, school books, unknown ids).
  nlohmann::json marketplace_book(const std::string& book_id);

 private:
  db::Database& db_;
};

// Loads the book and checks the caller may read it (404 unknown, 403 not theirs).
repo::BookRow readable_book(db::Connection& conn, const Principal& who, const std::string& book_id);

}  // namespace quillara::service
