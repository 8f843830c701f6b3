#pragma once
// Books as their readers see them: lists scoped by role, the full structure, the public
// marketplace.
#include <optional>
#include <string>
#include <vector>

#include "core/principal.hpp"
#include "db/database.hpp"
#include "records/books.hpp"

namespace quillara::service {

class BookService {
 public:
  explicit BookService(db::Database& db) : db_(db) {}

  // The books the caller may read; with `tenant_id`, the studio's list of that publisher's own
  // books (403 unless the caller is its owner or editor).
  std::vector<records::BookSummary> list(const Principal& who,
                                         const std::optional<std::string>& tenant_id);
  records::FullBook full(const Principal& who, const std::string& book_id);
  // `limit` < 0: the whole catalogue.
  records::CataloguePage marketplace(const std::string& search, long limit, long offset);
  // A published book of a publisher; 404 for anything else (drafts, school books, unknown ids).
  records::MarketplaceEntry marketplace_book(const std::string& book_id);

 private:
  db::Database& db_;
};

// Loads the book and checks the caller may read it (404 unknown, 403 not theirs).
records::BookRow readable_book(db::Connection& conn, const Principal& who,
                               const std::string& book_id);

}  // namespace quillara::service
