#include "service/book_service.hpp"

#include "core/access.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"

namespace quillara::service {

using nlohmann::json;

json book_summary(const repo::BookRow& b) {
  json out = {{"id", b.id},
              {"tenant_id", b.tenant_id},
              {"title", b.title},
              {"description", b.description},
              {"version", b.version},
              {"status", b.status},
              {"chapter_count", b.chapter_count},
              {"page_count", b.page_count},
              {"updated_at", b.updated_at},
              {"publisher_name", b.publisher_name}};
  // Optional fields are left out rather than sent as null.
  if (b.cover_url) {
    out["cover_url"] = *b.cover_url;
  }
  return out;
}

json marketplace_entry(const repo::BookRow& b) {
  json out = {{"book_id", b.id},
              {"title", b.title},
              {"description", b.description},
              {"publisher_name", b.publisher_name},
              {"publisher_slug", b.publisher_slug},
              {"tenant_id", b.tenant_id},
              {"chapter_count", b.chapter_count},
              {"page_count", b.page_count},
              {"authors", b.authors},
              {"version", b.version},
              {"updated_at", b.updated_at}};
  if (b.cover_url) {
    out["cover_url"] = *b.cover_url;
  }
  if (b.published_at) {
    out["published_at"] = *b.published_at;
  }
  return out;
}

repo::BookRow readable_book(db::Connection& conn, const Principal& who,
                            const std::string& book_id) {
  repo::BookRepo books(conn);
  auto book = is_identifier(book_id) ? books.by_id(book_id) : std::nullopt;
  if (!book) {
    throw http::not_found("No such book.");
  }
  if (!can_read_book(who.memberships, books.access_facts(*book, who.user_id))) {
    throw http::forbidden("This book is not available to you.");
  }
  return std::move(*book);
}

json BookService::list(const Principal& who, const std::optional<std::string>& tenant_id) {
  auto conn = db_.acquire();
  repo::BookRepo books(*conn);
  json out = json::array();
  for (const auto& b : books.all()) {
    if (tenant_id && b.tenant_id != *tenant_id) {
      continue;
    }
    if (can_read_book(who.memberships, books.access_facts(b, who.user_id))) {
      out.push_back(book_summary(b));
    }
  }
  return out;
}

json BookService::full(const Principal& who, const std::string& book_id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);  // one consistent snapshot
  const auto book = readable_book(*conn, who, book_id);
  json out = book_summary(book);
  out["authors"] = book.authors;
  out["chapters"] = repo::BookRepo(*conn).chapters_tree(book.id);
  return out;
}

BookService::CataloguePage BookService::marketplace(const std::string& search, long limit,
                                                    long offset) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn, db::Transaction::Kind::kRead);  // the count matches the page
  repo::BookRepo books(*conn);
  CataloguePage page{json::array(), books.catalogue_size(search)};
  for (const auto& b : books.catalogue(search, limit, offset)) {
    page.books.push_back(marketplace_entry(b));
  }
  return page;
}

json BookService::marketplace_book(const std::string& book_id) {
  auto conn = db_.acquire();
  const auto b = is_identifier(book_id) ? repo::BookRepo(*conn).by_id(book_id) : std::nullopt;
  if (!b || b->status != "published" || !b->from_publisher) {
    throw http::not_found("No such published book.");
  }
  return marketplace_entry(*b);
}

}  // namespace quillara::service
