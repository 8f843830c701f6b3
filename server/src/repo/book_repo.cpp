#include "repo/book_repo.hpp"

#include <unordered_map>

#include "core/content.hpp"
#include "repo/catalogue_version.hpp"

namespace quillara::repo {

namespace {
nlohmann::json parse_or(const std::string& text, const nlohmann::json& fallback) {
  auto v = nlohmann::json::parse(text, nullptr, false);
  return v.is_discarded() ? fallback : v;
}
}  // namespace

std::vector<BookRow> BookRepo::select(const std::string& where,
                                      const std::optional<std::string>& arg) {
  return select(where, [&arg](db::Statement& st) {
    if (arg) {
      st.bind(1, *arg);
    }
  });
}

std::vector<BookRow> BookRepo::select(const std::string& where,
                                      const std::function<void(db::Statement&)>& bind) {
  auto st = conn_.prepare(
      "SELECT b.id, b.tenant_id, b.title_json, b.description_json, b.authors_json, b.cover_url, "
      "b.version, b.status, b.created_at, b.updated_at, b.published_at, "
      "(SELECT COUNT(*) FROM chapters c WHERE c.book_id = b.id), "
      "(SELECT COUNT(*) FROM pages p JOIN chapters c ON c.id = p.chapter_id "
      " WHERE c.book_id = b.id), t.name, t.slug, t.kind "
      "FROM books b JOIN tenants t ON t.id = b.tenant_id " +
      where);
  bind(*st);
  std::vector<BookRow> out;
  while (st->step()) {
    BookRow b;
    b.id = st->text(0);
    b.tenant_id = st->text(1);
    b.title = parse_or(st->text(2), "");
    b.description = parse_or(st->text(3), "");
    b.authors = parse_or(st->text(4), nlohmann::json::array());
    b.cover_url = st->optional_text(5);
    b.version = st->text(6);
    b.status = st->text(7);
    b.created_at = st->text(8);
    b.updated_at = st->text(9);
    b.published_at = st->optional_text(10);
    b.chapter_count = st->integer(11);
    b.page_count = st->integer(12);
    b.publisher_name = st->text(13);
    b.publisher_slug = st->text(14);
    b.from_publisher = st->text(15) == "publisher";
    out.push_back(std::move(b));
  }
  return out;
}

std::optional<BookRow> BookRepo::by_id(const std::string& id) {
  auto rows = select("WHERE b.id = ?", id);
  if (rows.empty()) {
    return std::nullopt;
  }
  return std::move(rows.front());
}

std::vector<BookRow> BookRepo::all() {
  return select("ORDER BY b.updated_at DESC, b.id", std::nullopt);
}

namespace {
// Only finished books of publishers reach the public catalogue: drafts, books in review and
// books a school made for itself stay private to their workspace.
constexpr const char* kCatalogueWhere =
    "WHERE b.status = 'published' AND t.kind = 'publisher' "
    "AND (?1 = '' OR instr(lower(b.title_json), ?1) > 0 OR instr(lower(t.name), ?1) > 0) ";

std::string lowered(std::string s) {
  for (auto& c : s) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return s;
}
}  // namespace

std::vector<BookRow> BookRepo::published() { return catalogue("", -1, 0); }

std::vector<BookRow> BookRepo::catalogue(const std::string& needle, long limit, long offset) {
  const std::string where =
      std::string(kCatalogueWhere) + "ORDER BY b.published_at DESC, b.id LIMIT ?2 OFFSET ?3";
  const auto key = lowered(needle);
  return select(where, [&](db::Statement& st) {
    st.bind(1, key)
        .bind(2, static_cast<std::int64_t>(limit))
        .bind(3, static_cast<std::int64_t>(offset));
  });
}

std::vector<BookRow> BookRepo::catalogue_of(const std::string& tenant_id) {
  return select(
      "WHERE b.status = 'published' AND t.kind = 'publisher' AND b.tenant_id = ? "
      "ORDER BY b.published_at DESC, b.id",
      tenant_id);
}

long BookRepo::catalogue_size(const std::string& needle) {
  auto st = conn_.prepare(std::string("SELECT COUNT(*) FROM books b JOIN tenants t ON t.id = "
                                      "b.tenant_id ") +
                          kCatalogueWhere);
  st->bind(1, lowered(needle));
  return st->step() ? static_cast<long>(st->int64(0)) : 0;
}

BookAccessFacts BookRepo::access_facts(const BookRow& book, const std::string& viewer_id) {
  BookAccessFacts f;
  f.owner_tenant_id = book.tenant_id;
  f.published = book.status == "published";
  f.archived = book.status == "archived";
  auto st = conn_.prepare(
      "SELECT EXISTS (SELECT 1 FROM enrollments WHERE user_id = ?1 AND book_id = ?2), "
      "EXISTS (SELECT 1 FROM enrollments e JOIN learner_links l ON l.learner_id = e.user_id "
      "        WHERE l.guardian_id = ?1 AND e.book_id = ?2)");
  st->bind(1, viewer_id).bind(2, book.id);
  if (st->step()) {
    f.self_enrolled = st->boolean(0);
    f.linked_learner_enrolled = st->boolean(1);
  }
  auto schools = conn_.prepare(
      "SELECT DISTINCT tenant_id FROM enrollments WHERE book_id = ? AND tenant_id IS NOT NULL");
  schools->bind(1, book.id);
  while (schools->step()) {
    f.enrolling_schools.insert(schools->text(0));
  }
  return f;
}

nlohmann::json BookRepo::chapters_tree(const std::string& book_id) {
  using nlohmann::json;
  json chapters = json::array();
  std::unordered_map<std::string, std::size_t> chapter_at;
  std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> page_at;

  auto cs =
      conn_.prepare("SELECT id, ord, title_json FROM chapters WHERE book_id = ? ORDER BY ord, id");
  cs->bind(1, book_id);
  while (cs->step()) {
    chapter_at[cs->text(0)] = chapters.size();
    chapters.push_back({{"id", cs->text(0)},
                        {"order", cs->int64(1)},
                        {"title", parse_or(cs->text(2), "")},
                        {"pages", json::array()}});
  }
  auto ps = conn_.prepare(
      "SELECT p.id, p.chapter_id, p.ord, p.title_json FROM pages p "
      "JOIN chapters c ON c.id = p.chapter_id WHERE c.book_id = ? ORDER BY p.ord, p.id");
  ps->bind(1, book_id);
  while (ps->step()) {
    const auto ci = chapter_at.at(ps->text(1));
    auto& pages = chapters[ci]["pages"];
    json page = {{"id", ps->text(0)}, {"order", ps->int64(2)}};
    if (!ps->is_null(3)) {
      page["title"] = parse_or(ps->text(3), "");
    }
    page["components"] = json::array();
    page_at[ps->text(0)] = {ci, pages.size()};
    pages.push_back(std::move(page));
  }
  auto cos = conn_.prepare(
      "SELECT co.id, co.page_id, co.ord, co.kind, co.payload_json FROM components co "
      "JOIN pages p ON p.id = co.page_id JOIN chapters c ON c.id = p.chapter_id "
      "WHERE c.book_id = ? ORDER BY co.ord, co.id");
  cos->bind(1, book_id);
  while (cos->step()) {
    const auto [ci, pi] = page_at.at(cos->text(1));
    json component = {{"id", cos->text(0)}, {"order", cos->int64(2)}, {"kind", cos->text(3)}};
    if (!cos->is_null(4)) {
      component["payload"] = parse_or(cos->text(4), json::object());
    }
    chapters[ci]["pages"][pi]["components"].push_back(std::move(component));
  }
  return chapters;
}

std::optional<ComponentPlace> BookRepo::component(const std::string& book_id,
                                                  const std::string& component_id) {
  auto st = conn_.prepare(
      "SELECT c.book_id, p.id, c.id, c.title_json, co.kind, co.payload_json FROM components co "
      "JOIN pages p ON p.id = co.page_id JOIN chapters c ON c.id = p.chapter_id "
      "WHERE co.id = ? AND c.book_id = ?");
  st->bind(1, component_id).bind(2, book_id);
  if (!st->step()) {
    return std::nullopt;
  }
  return ComponentPlace{st->text(0), st->text(1),
                        st->text(2), parse_or(st->text(3), ""),
                        st->text(4), parse_or(st->optional_text(5).value_or("null"), nullptr)};
}

bool BookRepo::has_page(const std::string& book_id, const std::string& page_id) {
  auto st = conn_.prepare(
      "SELECT 1 FROM pages p JOIN chapters c ON c.id = p.chapter_id "
      "WHERE p.id = ? AND c.book_id = ?");
  st->bind(1, page_id).bind(2, book_id);
  return st->step();
}

std::vector<std::string> BookRepo::chapter_questions(const std::string& chapter_id) {
  auto st = conn_.prepare(
      "SELECT co.id, co.kind, co.payload_json FROM components co JOIN pages p ON p.id = co.page_id "
      "WHERE p.chapter_id = ? ORDER BY p.ord, p.id, co.ord, co.id");
  st->bind(1, chapter_id);
  std::vector<std::string> out;
  while (st->step()) {
    if (is_question(st->text(1), parse_or(st->optional_text(2).value_or("null"), nullptr))) {
      out.push_back(st->text(0));
    }
  }
  return out;
}

void BookRepo::insert_book(const BookRow& b) {
  conn_.run(
      "INSERT INTO books (id, tenant_id, title_json, description_json, authors_json, cover_url, "
      "version, status, created_at, updated_at, published_at) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
      b.id, b.tenant_id, b.title.dump(), b.description.dump(), b.authors.dump(), b.cover_url,
      b.version, b.status, b.created_at, b.updated_at, b.published_at);
  catalogue_changed();
}

void BookRepo::insert_chapter(const std::string& id, const std::string& book_id, int order,
                              const nlohmann::json& title) {
  conn_.run("INSERT INTO chapters (id, book_id, ord, title_json) VALUES (?,?,?,?)", id, book_id,
            order, title.dump());
  catalogue_changed();
}

void BookRepo::insert_page(const std::string& id, const std::string& chapter_id, int order,
                           const nlohmann::json& title) {
  conn_.run("INSERT INTO pages (id, chapter_id, ord, title_json) VALUES (?,?,?,?)", id, chapter_id,
            order, title.is_null() ? std::optional<std::string>() : std::optional(title.dump()));
  catalogue_changed();
}

void BookRepo::insert_component(const std::string& id, const std::string& page_id, int order,
                                const std::string& kind, const nlohmann::json& payload) {
  conn_.run("INSERT INTO components (id, page_id, ord, kind, payload_json) VALUES (?,?,?,?,?)", id,
            page_id, order, kind,
            payload.is_null() ? std::optional<std::string>() : std::optional(payload.dump()));
}

bool BookRepo::replace_payload(const std::string& component_id, const nlohmann::json& payload) {
  conn_.run("UPDATE components SET payload_json = ? WHERE id = ?", payload.dump(), component_id);
  return conn_.changes() > 0;
}

}  // namespace quillara::repo
