#pragma once
// Books and their content tree (chapters → pages → components): reading them, and storing new
// nodes. The studio's moves and removals are ContentRepo's.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/access.hpp"
#include "db/database.hpp"
#include "records/books.hpp"

namespace quillara::repo {

using records::BookRow;
using records::ChapterNode;
using records::ChapterRow;
using records::ComponentPlace;
using records::ComponentRow;
using records::PageRow;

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
  std::vector<ChapterNode> contents(const std::string& book_id);
  // The same tree as the JSON readers get.
  nlohmann::json chapters_tree(const std::string& book_id);
  std::optional<ChapterRow> chapter(const std::string& id);
  std::optional<PageRow> page(const std::string& id);
  std::optional<ComponentRow> component(const std::string& id);
  std::optional<ComponentPlace> component(const std::string& book_id,
                                          const std::string& component_id);
  bool has_page(const std::string& book_id, const std::string& page_id);
  // Ids of the chapter's question components, in reading order.
  std::vector<std::string> chapter_questions(const std::string& chapter_id);

  void insert_book(const BookRow& b);
  // A node at `order` among its siblings; a page's null title and a component's null payload
  // are stored as NULL.
  void insert_chapter(const std::string& id, const std::string& book_id, int order,
                      const nlohmann::json& title);
  void insert_page(const std::string& id, const std::string& chapter_id, int order,
                   const nlohmann::json& title);
  void insert_component(const std::string& id, const std::string& page_id, int order,
                        const std::string& kind, const nlohmann::json& payload);
  // Replaces a component's stored payload; false when there is no such component.
  bool replace_payload(const std::string& component_id, const nlohmann::json& payload);

 private:
  static std::string book_query(const std::string& where);
  template <typename... Args>
  std::vector<BookRow> select(const std::string& where, const Args&... args) {
    return conn_.query_all<BookRow>(book_query(where), args...);
  }
  db::Connection& conn_;
};

}  // namespace quillara::repo
