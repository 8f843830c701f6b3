#pragma once
// Books as the repositories read them and as readers get them: the book's row, its content
// tree (chapters → pages → components), and the summaries of lists and the marketplace.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace quillara::records {

struct BookRow {
  std::string id;
  std::string tenant_id;
  nlohmann::json title;
  nlohmann::json description;
  nlohmann::json authors;
  std::optional<std::string> cover_url;
  std::string version;
  std::string status;
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> published_at;
  int chapter_count = 0;
  int page_count = 0;
  std::string publisher_name;
  std::string publisher_slug;
  bool from_publisher = false;  // owned by a publisher workspace (not a school's own book)

  static BookRow from_row(const db::Statement& st);
};

// The nodes of the content tree, each with its parent. Titles are multilingual texts; a page
// may have none, and a component without a payload has none.
struct ChapterRow {
  std::string id;
  std::string book_id;
  long long order = 0;
  nlohmann::json title;

  static ChapterRow from_row(const db::Statement& st);
};

struct PageRow {
  std::string id;
  std::string chapter_id;
  long long order = 0;
  std::optional<nlohmann::json> title;

  static PageRow from_row(const db::Statement& st);
};

struct ComponentRow {
  std::string id;
  std::string page_id;
  long long order = 0;
  std::string kind;
  std::optional<nlohmann::json> payload;

  static ComponentRow from_row(const db::Statement& st);
};
void to_json(nlohmann::json& out, const ChapterRow& c);
void to_json(nlohmann::json& out, const PageRow& p);
void to_json(nlohmann::json& out, const ComponentRow& c);

// A book's content in reading order. In the tree a node leaves out its parent's id.
struct PageNode {
  PageRow page;
  std::vector<ComponentRow> components;
};
struct ChapterNode {
  ChapterRow chapter;
  std::vector<PageNode> pages;
};
void to_json(nlohmann::json& out, const PageNode& p);
void to_json(nlohmann::json& out, const ChapterNode& c);

// Where a component sits in its book.
struct ComponentPlace {
  std::string book_id;
  std::string page_id;
  std::string chapter_id;
  nlohmann::json chapter_title;
  std::string kind;
  nlohmann::json payload;  // null when the component has none
};

// A book in a reader's list, and with its whole content.
struct BookSummary {
  BookRow book;
};
void to_json(nlohmann::json& out, const BookSummary& s);

struct FullBook {
  BookRow book;
  std::vector<ChapterNode> chapters;
};
void to_json(nlohmann::json& out, const FullBook& f);

// A published book as the public catalogue shows it.
struct MarketplaceEntry {
  BookRow book;
};
void to_json(nlohmann::json& out, const MarketplaceEntry& e);

// One page of the public catalogue and the number of books in it without paging.
struct CataloguePage {
  std::vector<MarketplaceEntry> books;
  long total = 0;
};

}  // namespace quillara::records
