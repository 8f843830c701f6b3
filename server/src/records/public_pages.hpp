#pragma once
// What people and publishers chose to show anyone: the rows of public profiles and publisher
// pages, and the storefront records made of them.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/books.hpp"

namespace quillara::records {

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

  static PublicProfileRow from_row(const db::Statement& st);
};

struct PublisherPageRow {
  std::string tenant_id;
  nlohmann::json about = "";  // multilingual text
  std::optional<std::string> website;
  std::string updated_at;

  static PublisherPageRow from_row(const db::Statement& st);
};

struct PublisherRef {
  std::string slug;
  std::string name;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PublisherRef, slug, name)

// A publisher's public page: its name, logo, words and catalogue entries.
struct PublisherPage {
  std::string slug;
  std::string name;
  nlohmann::json about = "";
  std::optional<std::string> logo_url;
  std::optional<std::string> website;  // only a secure address
  std::vector<MarketplaceEntry> books;
};
void to_json(nlohmann::json& out, const PublisherPage& p);

struct PublicProfile {
  std::string slug;
  std::string display_name;
  std::string headline;
  std::string about;
  std::vector<PublisherRef> publishers;  // none unless the owner shows them
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PublicProfile, slug, display_name, headline, about, publishers)

}  // namespace quillara::records
