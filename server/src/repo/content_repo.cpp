#include "repo/content_repo.hpp"

#include <vector>

#include "core/ordering.hpp"
#include "repo/catalogue_version.hpp"

namespace quillara::repo {

namespace {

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

std::optional<Node> ContentRepo::find(Level level, const std::string& id) {
  auto st = conn_.prepare(table(level).find_sql);
  st->bind(1, id);
  if (!st->step()) {
    return std::nullopt;
  }
  return Node{st->text(0), st->text(1), st->text(2), st->text(3), st->int64(4)};
}

std::optional<std::string> ContentRepo::book_tenant(const std::string& book_id) {
  auto st = conn_.prepare("SELECT tenant_id FROM books WHERE id = ?");
  st->bind(1, book_id);
  if (!st->step()) {
    return std::nullopt;
  }
  return st->text(0);
}

// New nodes start with an order past any stored one; place() gives them their real one.
void ContentRepo::insert_chapter(const std::string& id, const std::string& book_id,
                                 const nlohmann::json& title) {
  conn_.run("INSERT INTO chapters (id, book_id, ord, title_json) VALUES (?, ?, 0, ?)", id, book_id,
            title.dump());
  catalogue_changed();
}

void ContentRepo::insert_page(const std::string& id, const std::string& chapter_id,
                              const nlohmann::json& title) {
  conn_.run("INSERT INTO pages (id, chapter_id, ord, title_json) VALUES (?, ?, 0, ?)", id,
            chapter_id, title.dump());
  catalogue_changed();
}

void ContentRepo::insert_component(const std::string& id, const std::string& page_id,
                                   const std::string& kind, const nlohmann::json& payload) {
  conn_.run("INSERT INTO components (id, page_id, ord, kind, payload_json) VALUES (?, ?, 0, ?, ?)",
            id, page_id, kind, payload.dump());
}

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

long long ContentRepo::arrange_children(Level level, const std::string& parent_id,
                                        const std::optional<std::string>& moved,
                                        std::optional<long long> requested) {
  const auto& t = table(level);
  auto st =
      conn_.prepare(std::string("SELECT id, ord FROM ") + t.name + " WHERE " + t.parent + " = ?");
  st->bind(1, parent_id);
  std::vector<Sibling> siblings;
  while (st->step()) {
    siblings.push_back({st->text(0), st->int64(1)});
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

void ContentRepo::renumber(Level level, const std::string& parent_id) {
  arrange_children(level, parent_id, std::nullopt, std::nullopt);
}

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

void ContentRepo::touch_book(const std::string& book_id, const std::string& now) {
  conn_.run("UPDATE books SET updated_at = ? WHERE id = ?", now, book_id);
  catalogue_changed();
}

}  // namespace quillara::repo
