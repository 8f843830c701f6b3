/*
 * Serves books to readers: readable_book loads one book and checks the caller may read it, and
 * each BookService call takes a connection from the database, reads through BookRepo and wraps the
 * rows as summaries, pages or entries. A malformed id never reaches a query and gives the same 404
 * as an unknown one. full and marketplace run inside a read transaction, so their several reads
 * see one snapshot.
 */
#include "service/book_service.hpp"

#include "core/access.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/book_repo.hpp"

namespace quillara::service {

records::BookRow readable_book(db::Connection& conn, const Principal& who,
                               const std::string& book_id) {
  repo::BookRepo books(conn);
  auto book = is_identifier(book_id) ? books.by_id(book_id) : std::nullopt;
  if (!book) {
    throw http::not_found("No such book.");
  }
  // Existence is checked before access, so an unknown id gives 404 while a known book the caller
  // may not read gives 403.
  if (!can_read_book(who.memberships, books.access_facts(*book, who.user_id))) {
    throw http::forbidden("This book is not available to you.");
  }
  return std::move(*book);
}

std::vector<records::BookSummary> BookService::list(const Principal& who,
                                                    const std::optional<std::string>& tenant_id) {
  // A named workspace is the studio's view of its own books: only its owners and editors (and
  // platform administrators) ask for it.
  if (tenant_id && !can_edit_book(who.memberships, *tenant_id) &&
      !has_role(who.memberships, Role::kSuperAdmin)) {
    throw http::forbidden("Only this publisher's owners and editors list its books.");
  }
  auto conn = db_.acquire();
  repo::BookRepo books(*conn);
  std::vector<records::BookSummary> out;
  // Every book is read and then filtered here; the workspace test comes first, so other
  // publishers' books skip the access_facts query.
  for (auto& b : books.all()) {
    if (tenant_id && b.tenant_id != *tenant_id) {
      continue;
    }
    if (can_read_book(who.memberships, books.access_facts(b, who.user_id))) {
      out.push_back({std::move(b)});
    }
  }
  return out;
}

records::FullBook BookService::full(const Principal& who, const std::string& book_id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);  // one consistent snapshot
  auto book = readable_book(*conn, who, book_id);
  auto chapters = repo::BookRepo(*conn).contents(book.id);
  return {std::move(book), std::move(chapters)};
}

records::CataloguePage BookService::marketplace(const std::string& search, long limit,
                                                long offset) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);  // the count matches the page
  repo::BookRepo books(*conn);
  records::CataloguePage page;
  // The total counts matching books before limit and offset apply; the read transaction keeps it
  // in step with the page below.
  page.total = books.catalogue_size(search);
  for (auto& b : books.catalogue(search, limit, offset)) {
    page.books.push_back({std::move(b)});
  }
  return page;
}

records::MarketplaceEntry BookService::marketplace_book(const std::string& book_id) {
  auto conn = db_.acquire();
  auto b = is_identifier(book_id) ? repo::BookRepo(*conn).by_id(book_id) : std::nullopt;
  // Drafts, books not from a publisher and unknown ids all give the same 404, so the reply does
  // not tell them apart.
  if (!b || b->status != "published" || !b->from_publisher) {
    throw http::not_found("No such published book.");
  }
  return {std::move(*b)};
}

}  // namespace quillara::service
