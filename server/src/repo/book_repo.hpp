#pragma once
// Books and their content tree (chapters → pages → components).
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/access.hpp"
#include "db/database.hpp"

namespace quillara::repo {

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
};

// Where a component sits in its book.
struct ComponentPlace {
  std::string book_id;
  std::string page_id;
  std::string chapter_id;
  nlohmann::json chapter_title;
  std::string kind;
  nlohmann::json payload;  // null when the component has none
};

class BookRepo {
 public:
  explicit BookRepo(db::Connection& conn) : conn_(conn) {}

  std::optional<BookRow> by_id(const std::string& id);
  std::vector<BookRow> all();
  // Published books of publisher workspaces, newest publication first.
  std::vector<BookRow> published();
  // One page of the public catalogue: published books of publisher workspaces whose title
  // (any language) or publisher name contains `needle` (ASCII letters compared without case;
  // empty matches all), newest publication first. `limit` < 0 means no limit.
  std::vector<BookRow> catalogue(const std::string& needle, long limit, long offset);
  // How many books `catalogue` would list without a limit.
  long catalogue_size(const std::string& needle);
  // The catalogue's books of one workspace, in catalogue order (empty for a school).
  std::vector<BookRow> catalogue_of(const std::string& tenant_id);
  BookAccessFacts access_facts(const BookRow& book, const std::string& viewer_id);
  // The chapters → pages → components tree, in reading order.
  nlohmann::json chapters_tree(const std::string& book_id);
  std::optional<ComponentPlace> component(const std::string& book_id,
                                          const std::string& component_id);
  bool has_page(const std::string& book_id, const std::string& page_id);
  // Ids of the chapter's question components, in reading order.
  std::vector<std::string> chapter_questions(const std::string& chapter_id);

  void insert_book(const BookRow& b);
  void insert_chapter(const std::string& id, const std::string& book_id, int order,
                      const nlohmann::json& title);
  void insert_page(const std::string& id, const std::string& chapter_id, int order,
                   const nlohmann::json& title);
  void insert_component(const std::string& id, const std::string& page_id, int order,
                        const std::string& kind, const nlohmann::json& payload);
  // Replaces a component's stored payload; false when there is no such component.
  bool replace_payload(const std::string& component_id, const nlohmann::json& payload);

 private:
  std::vector<BookRow> select(const std::string& where, const std::optional<std::string>& arg);
  std::vector<BookRow> select(const std::string& where,
                              const std::function<void(db::Statement&)>& bind);
  db::Connection& conn_;
};

}  // namespace quillara::repo
