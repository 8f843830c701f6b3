#pragma once
// What people and publishers chose to show anyone: public profiles and publisher pages.
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/public_pages.hpp"

namespace quillara::repo {

using records::PublicProfileRow;
using records::PublisherPageRow;
using records::PublisherRef;

class PublicPageRepo {
 public:
  explicit PublicPageRepo(db::Connection& conn) : conn_(conn) {}

  std::optional<PublicProfileRow> profile_by_slug(const std::string& slug);
  // Publisher workspaces the user owns or edits for that have a published book, by name.
  std::vector<PublisherRef> publishers_of(const std::string& user_id);
  std::optional<PublisherPageRow> publisher_page(const std::string& tenant_id);

  void insert_profile(const PublicProfileRow& p);
  void insert_publisher_page(const PublisherPageRow& p);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
