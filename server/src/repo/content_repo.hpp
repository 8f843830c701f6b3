#pragma once
// Changing a book's content tree: chapters, pages and components placed, renamed, moved and
// removed, with every sibling list kept numbered 1..n. New nodes are stored by BookRepo. Callers
// hold a write transaction.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db/database.hpp"

namespace quillara::repo {

// One level of the tree: its table and the column naming the parent.
enum class Level { kChapter, kPage, kComponent };

// A chapter, page or component and the book it belongs to.
struct Node {
  std::string id;
  std::string parent_id;  // book, chapter or page
  std::string book_id;
  std::string tenant_id;  // the workspace owning the book
  long long order = 0;

  static Node from_row(const db::Statement& st);
};

class ContentRepo {
 public:
  explicit ContentRepo(db::Connection& conn) : conn_(conn) {}

  std::optional<Node> find(Level level, const std::string& id);
  // The workspace owning a book, when the book exists.
  std::optional<std::string> book_tenant(const std::string& book_id);

  void set_title(Level level, const std::string& id, const nlohmann::json& title);
  void set_payload(const std::string& component_id, const nlohmann::json& payload);
  // Removes the node; pages and components below it go with it.
  void remove(Level level, const std::string& id);

  // Places `id` (already inserted, or moved) at the requested order among the parent's
  // children, or last without one, and renumbers them all 1..n; returns the node's order.
  long long place(Level level, const std::string& parent_id, const std::string& id,
                  std::optional<long long> requested);
  // Renumbers the parent's children 1..n in their present order.
  void renumber(Level level, const std::string& parent_id);

  // Book fields the studio changes; `updated_at` moves with every write below the book too.
  void set_book_fields(const std::string& book_id, const nlohmann::json& title,
                       const std::string& status, const nlohmann::json& description,
                       const std::string& version, const std::optional<std::string>& published_at);
  void touch_book(const std::string& book_id, const std::string& now);

 private:
  long long arrange_children(Level level, const std::string& parent_id,
                             const std::optional<std::string>& moved,
                             std::optional<long long> requested);
  db::Connection& conn_;
};

}  // namespace quillara::repo
