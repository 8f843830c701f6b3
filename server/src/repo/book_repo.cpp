/*
 * Reads books and their chapters → pages → components tree from the database and stores new nodes.
 * Every book read goes through `select`, which wraps one `book_query` SELECT; that SELECT adds
 * chapter and page counts and the owning workspace's name, slug and kind to each book. The
 * catalogue reads share the `kCatalogueWhere` filter, whose ?1 is the needle after `lowered`.
 * `contents` builds the tree from three flat queries, placing each row under its parent through
 * index maps. Inserting a book, chapter or page bumps the catalogue version; inserting a component
 * or replacing a payload does not.
 */
#include "repo/book_repo.hpp"

#include <tuple>
#include <unordered_map>

#include "core/content.hpp"
#include "db/stored_json.hpp"
#include "repo/catalogue_version.hpp"

namespace quillara::repo {

using db::stored_json;

namespace {

// A JSON null becomes SQL NULL rather than the four-letter text "null"; any other value is stored
// as its dump.
std::optional<std::string> json_or_null(const nlohmann::json& value) {
  return value.is_null() ? std::nullopt : std::optional(value.dump());
}

// Only finished books of publishers reach the public catalogue: drafts, books in review and
// books a school made for itself stay private to their workspace.
constexpr const char* kCatalogueWhere =
    "WHERE b.status = 'published' AND t.kind = 'publisher' "
    "AND (?1 = '' OR instr(lower(b.title_json), ?1) > 0 OR instr(lower(t.name), ?1) > 0) ";

// Changes only the bytes 'A' to 'Z' and leaves every other byte as it is, so "Ab1" becomes "ab1"
// and multi-byte UTF-8 letters are not folded. The needle is lowered here, and the SQL side lowers
// the stored text, so both sides of `instr` are compared in lower case.
std::string lowered(std::string s) {
  for (auto& c : s) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return s;
}

}  // namespace

// The column order must match the order in which BookRow's row reader takes the columns. The
// chapter and page counts are subqueries per book, so a book with no chapters gets 0 rather than
// being dropped. `where` is appended as raw text, so callers pass fixed SQL with ? placeholders
// and bind their values as arguments.
std::string BookRepo::book_query(const std::string& where) {
  return "SELECT b.id, b.tenant_id, b.title_json, b.description_json, b.authors_json, "
         "b.cover_url, b.version, b.status, b.created_at, b.updated_at, b.published_at, "
         "(SELECT COUNT(*) FROM chapters c WHERE c.book_id = b.id), "
         "(SELECT COUNT(*) FROM pages p JOIN chapters c ON c.id = p.chapter_id "
         " WHERE c.book_id = b.id), t.name, t.slug, t.kind "
         "FROM books b JOIN tenants t ON t.id = b.tenant_id " +
         where;
}

// Only the first matching row is kept; an unknown id gives nullopt.
std::optional<BookRow> BookRepo::by_id(const std::string& id) {
  auto rows = select("WHERE b.id = ?", id);
  if (rows.empty()) {
    return std::nullopt;
  }
  return std::move(rows.front());
}

// Every book of every status and workspace, most recently updated first, with the id breaking
// ties.
std::vector<BookRow> BookRepo::all() { return select("ORDER BY b.updated_at DESC, b.id"); }

// An empty needle turns off the text tests in `kCatalogueWhere`, and a limit of -1 stands for no
// limit, so this lists the whole catalogue.
std::vector<BookRow> BookRepo::published() { return catalogue("", -1, 0); }

// `kCatalogueWhere` takes ?1 and this tail adds ?2 and ?3, so the arguments must stay in this
// order: the needle, then the limit, then the offset. The two numbers are cast to std::int64_t for
// binding.
std::vector<BookRow> BookRepo::catalogue(const std::string& needle, long limit, long offset) {
  return select(
      std::string(kCatalogueWhere) + "ORDER BY b.published_at DESC, b.id LIMIT ?2 OFFSET ?3",
      lowered(needle), static_cast<std::int64_t>(limit), static_cast<std::int64_t>(offset));
}

// Uses the same status and publisher-kind tests as `kCatalogueWhere` but no text search, so the
// books of a school workspace never match and the result is empty for a school.
std::vector<BookRow> BookRepo::catalogue_of(const std::string& tenant_id) {
  return select(
      "WHERE b.status = 'published' AND t.kind = 'publisher' AND b.tenant_id = ? "
      "ORDER BY b.published_at DESC, b.id",
      tenant_id);
}

// Uses the same filter and the same lowered needle as `catalogue`, without ORDER, LIMIT or OFFSET,
// so the count matches the number of rows that `catalogue` would list with no limit.
long BookRepo::catalogue_size(const std::string& needle) {
  return conn_.query_value<long>(
      std::string("SELECT COUNT(*) FROM books b JOIN tenants t ON t.id = b.tenant_id ") +
          kCatalogueWhere,
      0L, lowered(needle));
}

// The published and archived flags come from the status alone. One query answers both enrolment
// questions, with the viewer as ?1 and the book as ?2: whether the viewer is enrolled, and whether
// a learner linked to the viewer as guardian is enrolled. If that query returns no row, both flags
// stay as BookAccessFacts sets them. Enrolments that carry no tenant are left out of
// `enrolling_schools`.
BookAccessFacts BookRepo::access_facts(const BookRow& book, const std::string& viewer_id) {
  BookAccessFacts f;
  f.owner_tenant_id = book.tenant_id;
  f.published = book.status == "published";
  f.archived = book.status == "archived";
  if (const auto enrolled = conn_.query_one<std::tuple<bool, bool>>(
          "SELECT EXISTS (SELECT 1 FROM enrollments WHERE user_id = ?1 AND book_id = ?2), "
          "EXISTS (SELECT 1 FROM enrollments e JOIN learner_links l ON l.learner_id = e.user_id "
          "        WHERE l.guardian_id = ?1 AND e.book_id = ?2)",
          viewer_id, book.id)) {
    std::tie(f.self_enrolled, f.linked_learner_enrolled) = *enrolled;
  }
  for (auto& school : conn_.query_all<std::string>(
           "SELECT DISTINCT tenant_id FROM enrollments WHERE book_id = ? AND tenant_id IS NOT NULL",
           book.id)) {
    f.enrolling_schools.insert(std::move(school));
  }
  return f;
}

// Builds the tree with three queries instead of one query per node. `chapter_at` maps a chapter id
// to its index, and `page_at` maps a page id to its (chapter index, page index) pair. Indices are
// stored instead of references because `push_back` can reallocate the vectors. Pages and
// components come sorted across the whole book, but each is appended to its own parent, so every
// sibling list stays in `ord` order. For example, with chapters A (ord 1) and B (ord 2),
// `chapter_at` is {A: 0, B: 1}, and the first page of B gets `page_at` {1, 0}.
std::vector<ChapterNode> BookRepo::contents(const std::string& book_id) {
  std::vector<ChapterNode> chapters;
  std::unordered_map<std::string, std::size_t> chapter_at;
  std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> page_at;
  for (auto& c : conn_.query_all<ChapterRow>(
           "SELECT id, book_id, ord, title_json FROM chapters WHERE book_id = ? ORDER BY ord, id",
           book_id)) {
    chapter_at[c.id] = chapters.size();
    chapters.push_back({std::move(c), {}});
  }
  for (auto& p : conn_.query_all<PageRow>(
           "SELECT p.id, p.chapter_id, p.ord, p.title_json FROM pages p "
           "JOIN chapters c ON c.id = p.chapter_id WHERE c.book_id = ? ORDER BY p.ord, p.id",
           book_id)) {
    // Both queries join to the chapters of this same book, so the page's chapter has already been
    // loaded and `at` finds it.
    const auto ci = chapter_at.at(p.chapter_id);
    auto& pages = chapters[ci].pages;
    page_at[p.id] = {ci, pages.size()};
    pages.push_back({std::move(p), {}});
  }
  for (auto& co : conn_.query_all<ComponentRow>(
           "SELECT co.id, co.page_id, co.ord, co.kind, co.payload_json FROM components co "
           "JOIN pages p ON p.id = co.page_id JOIN chapters c ON c.id = p.chapter_id "
           "WHERE c.book_id = ? ORDER BY co.ord, co.id",
           book_id)) {
    const auto [ci, pi] = page_at.at(co.page_id);
    chapters[ci].pages[pi].components.push_back(std::move(co));
  }
  return chapters;
}

// Converts the tree through the JSON conversion defined for ChapterNode.
nlohmann::json BookRepo::chapters_tree(const std::string& book_id) { return contents(book_id); }

std::optional<ChapterRow> BookRepo::chapter(const std::string& id) {
  return conn_.query_one<ChapterRow>(
      "SELECT id, book_id, ord, title_json FROM chapters WHERE id = ?", id);
}

std::optional<PageRow> BookRepo::page(const std::string& id) {
  return conn_.query_one<PageRow>("SELECT id, chapter_id, ord, title_json FROM pages WHERE id = ?",
                                  id);
}

std::optional<ComponentRow> BookRepo::component(const std::string& id) {
  return conn_.query_one<ComponentRow>(
      "SELECT id, page_id, ord, kind, payload_json FROM components WHERE id = ?", id);
}

// The component must sit under a chapter of `book_id`. An id that exists but belongs to another
// book gives nullopt, the same as an unknown id.
std::optional<ComponentPlace> BookRepo::component(const std::string& book_id,
                                                  const std::string& component_id) {
  using Place = std::tuple<std::string, std::string, std::string, std::string, std::string,
                           std::optional<std::string>>;
  auto row = conn_.query_one<Place>(
      "SELECT c.book_id, p.id, c.id, c.title_json, co.kind, co.payload_json FROM components co "
      "JOIN pages p ON p.id = co.page_id JOIN chapters c ON c.id = p.chapter_id "
      "WHERE co.id = ? AND c.book_id = ?",
      component_id, book_id);
  if (!row) {
    return std::nullopt;
  }
  // The tuple's order (book, page, chapter) follows the SELECT list: c.book_id, then p.id, then
  // c.id.
  auto& [book, page, chapter, title, kind, payload] = *row;
  return ComponentPlace{std::move(book),        std::move(page), std::move(chapter),
                        stored_json(title, ""), std::move(kind), stored_json(payload, nullptr)};
}

// True only when the page belongs to a chapter of this book.
bool BookRepo::has_page(const std::string& book_id, const std::string& page_id) {
  return conn_
      .query_one<int>(
          "SELECT 1 FROM pages p JOIN chapters c ON c.id = p.chapter_id "
          "WHERE p.id = ? AND c.book_id = ?",
          page_id, book_id)
      .has_value();
}

// Sorting by page order and then component order gives reading order within the chapter.
// `is_question` decides from the kind and the parsed payload, and only the ids it accepts are
// kept.
std::vector<std::string> BookRepo::chapter_questions(const std::string& chapter_id) {
  std::vector<std::string> out;
  for (auto& [id, kind, payload] :
       conn_.query_all<std::tuple<std::string, std::string, std::optional<std::string>>>(
           "SELECT co.id, co.kind, co.payload_json FROM components co "
           "JOIN pages p ON p.id = co.page_id "
           "WHERE p.chapter_id = ? ORDER BY p.ord, p.id, co.ord, co.id",
           chapter_id)) {
    if (is_question(kind, stored_json(payload, nullptr))) {
      out.push_back(std::move(id));
    }
  }
  return out;
}

// The title, description and authors are always stored as their dump, so a null value here becomes
// the text "null", unlike a page title.
void BookRepo::insert_book(const BookRow& b) {
  conn_.run(
      "INSERT INTO books (id, tenant_id, title_json, description_json, authors_json, cover_url, "
      "version, status, created_at, updated_at, published_at) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
      b.id, b.tenant_id, b.title.dump(), b.description.dump(), b.authors.dump(), b.cover_url,
      b.version, b.status, b.created_at, b.updated_at, b.published_at);
  catalogue_changed();
}

// A chapter title is dumped as is; only page titles and component payloads go through
// `json_or_null`.
void BookRepo::insert_chapter(const std::string& id, const std::string& book_id, int order,
                              const nlohmann::json& title) {
  conn_.run("INSERT INTO chapters (id, book_id, ord, title_json) VALUES (?,?,?,?)", id, book_id,
            order, title.dump());
  catalogue_changed();
}

void BookRepo::insert_page(const std::string& id, const std::string& chapter_id, int order,
                           const nlohmann::json& title) {
  conn_.run("INSERT INTO pages (id, chapter_id, ord, title_json) VALUES (?,?,?,?)", id, chapter_id,
            order, json_or_null(title));
  catalogue_changed();
}

// The catalogue version is not bumped here, because component content is not part of what the
// catalogue shows.
void BookRepo::insert_component(const std::string& id, const std::string& page_id, int order,
                                const std::string& kind, const nlohmann::json& payload) {
  conn_.run("INSERT INTO components (id, page_id, ord, kind, payload_json) VALUES (?,?,?,?,?)", id,
            page_id, order, kind, json_or_null(payload));
}

bool BookRepo::replace_payload(const std::string& component_id, const nlohmann::json& payload) {
  conn_.run("UPDATE components SET payload_json = ? WHERE id = ?", payload.dump(), component_id);
  // `changes()` counts the rows this UPDATE matched, so 0 means no component has that id.
  return conn_.changes() > 0;
}

}  // namespace quillara::repo
