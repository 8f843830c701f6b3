#pragma once
// The public publisher pages and public profiles of the storefront: records anyone may read,
// holding only what their owner chose to show.
#include <string>

#include "db/database.hpp"
#include "records/public_pages.hpp"

namespace quillara::service {

class PublicPageService {
 public:
  explicit PublicPageService(db::Database& db) : db_(db) {}

  // A publisher with at least one published book: its name, logo, the words of its page and
  // its catalogue entries. 404 for anything else (unknown, a school, no published book).
  records::PublisherPage publisher(const std::string& slug);
  // A profile its owner made visible: 404 for a hidden one, an unknown slug, or a minor.
  records::PublicProfile profile(const std::string& slug);

 private:
  db::Database& db_;
};

}  // namespace quillara::service
