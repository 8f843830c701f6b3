/*
 * Edits the content tree in place: titles, payloads, removals and the order of siblings. `table`
 * maps a Level to its table name, parent column and a lookup query, so one set of methods serves
 * chapters, pages and components. Reordering goes through `arrange_children`, which loads the
 * siblings, lets `arrange` decide their sequence, and numbers them from 1. Writes that change what
 * the catalogue shows bump the catalogue version.
 */
#include "repo/content_repo.hpp"

#include <tuple>
#include <vector>

#include "core/ordering.hpp"
#include "repo/catalogue_version.hpp"

namespace quillara::repo {

namespace {

// `name` and `parent` are spliced into SQL text, so their values come only from the fixed entries
// in `table`.
struct Table {
  const char* name;
  const char* parent;
  // Selects id, parent, book, workspace and order of one node by id.
  const char* find_sql;
};

const Table& table(Level level) {
  static const Table kChapters{"chapters", "book_id",
                               "SELECT c.id, c.book_id, b.id, b.tenant_id, c.ord FROM chapters c "
                               "JOIN books b ON b.id = c.book_id WHERE c.id = ?"};
  static const Table kPages{
      "pages", "chapter_id",
      "SELECT p.id, p.chapter_id, b.id, b.tenant_id, p.ord FROM pages p "
      "JOIN chapters c ON c.id = p.chapter_id JOIN books b ON b.id = c.book_id WHERE p.id = ?"};
  static const Table kComponents{
      "components", "page_id",
      "SELECT co.id, co.page_id, b.id, b.tenant_id, co.ord FROM components co "
      "JOIN pages p ON p.id = co.page_id JOIN chapters c ON c.id = p.chapter_id "
      "JOIN books b ON b.id = c.book_id WHERE co.id = ?"};
  // Chapters and pages return inside the switch; the component level, and any other value, falls
  // through to `kComponents`.
  switch (level) {
    case Level::kChapter:
      return kChapters;
    case Level::kPage:
      return kPages;
    case Level::kComponent:
      break;
  }
  return kComponents;
}

}  // namespace

// The column positions follow every `find_sql`: id, parent, book, workspace, order.
Node Node::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1), st.text(2), st.text(3), st.int64(4)};
}

std::optional<Node> ContentRepo::find(Level level, const std::string& id) {
  return conn_.query_one<Node>(table(level).find_sql, id);
}

std::optional<std::string> ContentRepo::book_tenant(const std::string& book_id) {
  return conn_.query_one<std::string>("SELECT tenant_id FROM books WHERE id = ?", book_id);
}

// The title is stored as its dump, so a null title becomes the text "null" here.
void ContentRepo::set_title(Level level, const std::string& id, const nlohmann::json& title) {
  conn_.run(std::string("UPDATE ") + table(level).name + " SET title_json = ? WHERE id = ?",
            title.dump(), id);
}

void ContentRepo::set_payload(const std::string& component_id, const nlohmann::json& payload) {
  conn_.run("UPDATE components SET payload_json = ? WHERE id = ?", payload.dump(), component_id);
}

void ContentRepo::remove(Level level, const std::string& id) {
  conn_.run(std::string("DELETE FROM ") + table(level).name + " WHERE id = ?", id);
  catalogue_changed();  // a chapter or page less
}

// Rewrites the siblings' `ord` to 1..n, following the sequence `arrange` returns. The `ord <> ?`
// test skips rows whose number is already right. For example, with siblings a (1), b (3) and c
// (7), if `arrange` returns [c, a, b], the rows get c = 1, a = 2 and b = 3. The method returns the
// moved node's new position, or 0 when nothing was moved or the moved id is not among the results.
long long ContentRepo::arrange_children(Level level, const std::string& parent_id,
                                        const std::optional<std::string>& moved,
                                        std::optional<long long> requested) {
  const auto& t = table(level);
  std::vector<Sibling> siblings;
  for (auto& [id, order] : conn_.query_all<std::tuple<std::string, long long>>(
           std::string("SELECT id, ord FROM ") + t.name + " WHERE " + t.parent + " = ?",
           parent_id)) {
    siblings.push_back({std::move(id), order});
  }
  const auto ids = arrange(siblings, moved, requested);
  long long moved_order = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto order = static_cast<long long>(i) + 1;
    if (moved && ids[i] == *moved) {
      moved_order = order;
    }
    conn_.run(std::string("UPDATE ") + t.name + " SET ord = ? WHERE id = ? AND ord <> ?", order,
              ids[i], order);
  }
  return moved_order;
}

long long ContentRepo::place(Level level, const std::string& parent_id, const std::string& id,
                             std::optional<long long> requested) {
  return arrange_children(level, parent_id, id, requested);
}

// Renumbers the children 1..n with no node moved. For example, ords 1, 3 and 4 become 1, 2 and 3
// when `arrange` keeps their order.
void ContentRepo::renumber(Level level, const std::string& parent_id) {
  arrange_children(level, parent_id, std::nullopt, std::nullopt);
}

// A nullopt `published_at` is stored as NULL.
void ContentRepo::set_book_fields(const std::string& book_id, const nlohmann::json& title,
                                  const std::string& status, const nlohmann::json& description,
                                  const std::string& version,
                                  const std::optional<std::string>& published_at) {
  conn_.run(
      "UPDATE books SET title_json = ?, status = ?, description_json = ?, version = ?, "
      "published_at = ? WHERE id = ?",
      title.dump(), status, description.dump(), version, published_at, book_id);
  catalogue_changed();  // publishing, unpublishing, a new title
}

// `updated_at` is a book field, so the catalogue version is bumped as well.
void ContentRepo::touch_book(const std::string& book_id, const std::string& now) {
  conn_.run("UPDATE books SET updated_at = ? WHERE id = ?", now, book_id);
  catalogue_changed();
}

}  // namespace quillara::repo
