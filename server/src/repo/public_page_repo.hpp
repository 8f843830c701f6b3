#pragma once
// What people and publishers chose to show anyone: public profiles and publisher pages.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace quillara::repo {

struct PublicProfileRow {
  std::string user_id;
  std::string slug;
  bool visible = false;
  std::string headline;
  std::string about;
  bool show_publishers = false;
  std::string updated_at;
  // From the account: shown as the profile's name; a minor's profile is never shown.
  std::string display_name;
  bool minor = false;
};

struct PublisherPageRow {
  std::string tenant_id;
  nlohmann::json about = "";  // multilingual text
  std::optional<std::string> website;
  std::string updated_at;
};

struct PublisherRef {
  std::string slug;
  std::string name;
};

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
