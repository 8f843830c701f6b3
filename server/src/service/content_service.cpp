#include "service/content_service.hpp"

#include <algorithm>
#include <array>

#include "core/access.hpp"
#include "core/ids.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/book_repo.hpp"
#include "repo/content_repo.hpp"
#include "service/book_service.hpp"

namespace quillara::service {

using nlohmann::json;
using repo::ContentRepo;
using repo::Level;

namespace {

// Bytes of one title or description entry (a chapter title of 500 bytes is far beyond any
// real one; the limit only keeps a record from growing without bound).
constexpr std::size_t kMaxTitleBytes = 500;
constexpr std::size_t kMaxDescriptionBytes = 4000;
constexpr std::size_t kMaxKindLength = 40;
constexpr std::array<const char*, 4> kStatuses{"draft", "review", "published", "archived"};

json parse_or(const std::optional<std::string>& text, const json& fallback) {
  if (!text) {
    return fallback;
  }
  auto v = json::parse(*text, nullptr, false);
  return v.is_discarded() ? fallback : v;
}

void require_staff(const Principal& who) {
  if (!is_publisher_staff(who.memberships)) {
    throw http::forbidden("Only a publisher's owners and editors change books.");
  }
}

// The node, when the caller edits its book; anybody else's book is unknown to them.
repo::Node editable(ContentRepo& repo, const Principal& who, Level level, const std::string& id,
                    const std::string& what) {
  require_staff(who);
  auto node = is_identifier(id) ? repo.find(level, id) : std::nullopt;
  if (!node || !can_edit_book(who.memberships, node->tenant_id)) {
    throw http::not_found("No such " + what + ".");
  }
  return std::move(*node);
}

void require_editable_book(ContentRepo& repo, const Principal& who, const std::string& book_id) {
  require_staff(who);
  const auto tenant = is_identifier(book_id) ? repo.book_tenant(book_id) : std::nullopt;
  if (!tenant || !can_edit_book(who.memberships, *tenant)) {
    throw http::not_found("No such book.");
  }
}

// A multilingual text field: a string, or an object from language codes to strings.
std::optional<json> text_field(const http::Body& body, const std::string& name,
                               std::size_t max_bytes) {
  if (!body.has(name)) {
    return std::nullopt;
  }
  const auto& v = body.json().at(name);
  if (!is_multilingual_text(v, max_bytes)) {
    throw http::ApiError(400, "bad_" + name,
                         "Field '" + name +
                             "' must be a text or an object of texts by language, each at most " +
                             std::to_string(max_bytes) + " bytes.");
  }
  return v;
}

json chapter_record(db::Connection& conn, const std::string& id) {
  auto st = conn.prepare("SELECT id, book_id, ord, title_json FROM chapters WHERE id = ?");
  st->bind(1, id);
  st->step();
  return {{"id", st->text(0)},
          {"book_id", st->text(1)},
          {"order", st->int64(2)},
          {"title", parse_or(st->optional_text(3), "")}};
}

json page_record(db::Connection& conn, const std::string& id) {
  auto st = conn.prepare("SELECT id, chapter_id, ord, title_json FROM pages WHERE id = ?");
  st->bind(1, id);
  st->step();
  json out = {{"id", st->text(0)}, {"chapter_id", st->text(1)}, {"order", st->int64(2)}};
  if (!st->is_null(3)) {
    out["title"] = parse_or(st->optional_text(3), "");
  }
  return out;
}

json component_record(db::Connection& conn, const std::string& id) {
  auto st =
      conn.prepare("SELECT id, page_id, ord, kind, payload_json FROM components WHERE id = ?");
  st->bind(1, id);
  st->step();
  json out = {{"id", st->text(0)},
              {"page_id", st->text(1)},
              {"order", st->int64(2)},
              {"kind", st->text(3)}};
  if (!st->is_null(4)) {
    out["payload"] = parse_or(st->optional_text(4), json::object());
  }
  return out;
}

bool is_kind(const std::string& kind) {
  return !kind.empty() && kind.size() <= kMaxKindLength &&
         std::all_of(kind.begin(), kind.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
         });
}

}  // namespace

json ContentService::checked_payload(const http::Body& body) const {
  auto payload = body.optional_object("payload").value_or(json::object());
  // Rich text is stored exactly as sent; readers' clients sanitise it when they show it.
  if (payload.dump().size() > max_block_bytes_) {
    throw http::ApiError(
        413, "payload_too_large",
        "A block may hold at most " + std::to_string(max_block_bytes_ / 1024) + " KiB of content.");
  }
  return payload;
}

json ContentService::create_book(const Principal& who, const http::Body& body) {
  require_staff(who);
  const auto title = text_field(body, "title", kMaxTitleBytes);
  if (!title) {
    throw http::ApiError(400, "bad_title", "A new book needs a title.");
  }
  const auto description = text_field(body, "description", kMaxDescriptionBytes).value_or("");
  std::string tenant_id = body.optional_string("tenant_id", 80).value_or("");
  if (tenant_id.empty()) {
    std::vector<std::string> mine;
    for (const auto& m : who.memberships) {
      if (can_edit_book(who.memberships, m.tenant_id) &&
          std::find(mine.begin(), mine.end(), m.tenant_id) == mine.end()) {
        mine.push_back(m.tenant_id);
      }
    }
    if (mine.size() != 1) {
      throw http::ApiError(400, "tenant_required", "Say which publisher the book belongs to.");
    }
    tenant_id = mine.front();
  } else if (!can_edit_book(who.memberships, tenant_id)) {
    throw http::forbidden("You don't edit books of this publisher.");
  }
  const auto now = to_iso(clock_.now());
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::BookRow row;
  row.id = ids::make(ids::kBook);
  row.tenant_id = tenant_id;
  row.title = *title;
  row.description = description;
  row.authors = json::array();
  row.status = "draft";
  row.version = "1.0";
  row.created_at = now;
  row.updated_at = now;
  repo::BookRepo books(*conn);
  books.insert_book(row);
  auto out = book_summary(*books.by_id(row.id));
  tx.commit();
  return out;
}

json ContentService::update_book(const Principal& who, const std::string& book_id,
                                 const http::Body& body) {
  require_staff(who);  // before the body is judged
  const auto title = text_field(body, "title", kMaxTitleBytes);
  const auto description = text_field(body, "description", kMaxDescriptionBytes);
  const auto status = body.optional_string("status", 20);
  if (status && std::find(kStatuses.begin(), kStatuses.end(), *status) == kStatuses.end()) {
    throw http::ApiError(400, "bad_status", "Status must be draft, review, published or archived.");
  }
  const auto version = body.optional_string("version", 40);
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  require_editable_book(content, who, book_id);
  repo::BookRepo books(*conn);
  auto book = *books.by_id(book_id);
  const auto now = to_iso(clock_.now());
  // A book is published when it first becomes so after any other status; the marketplace
  // lists books by that time.
  auto published_at = book.published_at;
  if (status && *status == "published" && book.status != "published") {
    published_at = now;
  }
  content.set_book_fields(book_id, title.value_or(book.title), status.value_or(book.status),
                          description.value_or(book.description), version.value_or(book.version),
                          published_at);
  content.touch_book(book_id, now);
  auto out = book_summary(*books.by_id(book_id));
  tx.commit();
  return out;
}

json ContentService::create_chapter(const Principal& who, const http::Body& body) {
  require_staff(who);  // before the body is judged
  const std::string book_id = body.required_string("book_id", 80);
  const auto title = text_field(body, "title", kMaxTitleBytes).value_or("");
  const auto order = body.optional_int("order");
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  require_editable_book(content, who, book_id);
  const auto id = ids::make(ids::kChapter);
  content.insert_chapter(id, book_id, title);
  content.place(Level::kChapter, book_id, id, order);
  content.touch_book(book_id, to_iso(clock_.now()));
  auto out = chapter_record(*conn, id);
  out["pages"] = json::array();
  tx.commit();
  return out;
}

json ContentService::update_chapter(const Principal& who, const std::string& id,
                                    const http::Body& body) {
  require_staff(who);  // before the body is judged
  const auto title = text_field(body, "title", kMaxTitleBytes);
  const auto order = body.optional_int("order");
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto node = editable(content, who, Level::kChapter, id, "chapter");
  if (title) {
    content.set_title(Level::kChapter, id, *title);
  }
  if (order) {
    content.place(Level::kChapter, node.parent_id, id, order);
  }
  content.touch_book(node.book_id, to_iso(clock_.now()));
  auto out = chapter_record(*conn, id);
  tx.commit();
  return out;
}

void ContentService::delete_chapter(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto node = editable(content, who, Level::kChapter, id, "chapter");
  content.remove(Level::kChapter, id);
  content.renumber(Level::kChapter, node.parent_id);
  content.touch_book(node.book_id, to_iso(clock_.now()));
  tx.commit();
}

json ContentService::create_page(const Principal& who, const http::Body& body) {
  require_staff(who);  // before the body is judged
  const std::string chapter_id = body.required_string("chapter_id", 80);
  const auto title = text_field(body, "title", kMaxTitleBytes).value_or("");
  const auto order = body.optional_int("order");
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto chapter = editable(content, who, Level::kChapter, chapter_id, "chapter");
  const auto id = ids::make(ids::kPage);
  content.insert_page(id, chapter_id, title);
  content.place(Level::kPage, chapter_id, id, order);
  content.touch_book(chapter.book_id, to_iso(clock_.now()));
  auto out = page_record(*conn, id);
  out["components"] = json::array();
  tx.commit();
  return out;
}

json ContentService::update_page(const Principal& who, const std::string& id,
                                 const http::Body& body) {
  require_staff(who);  // before the body is judged
  const auto title = text_field(body, "title", kMaxTitleBytes);
  const auto order = body.optional_int("order");
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto node = editable(content, who, Level::kPage, id, "page");
  if (title) {
    content.set_title(Level::kPage, id, *title);
  }
  if (order) {
    content.place(Level::kPage, node.parent_id, id, order);
  }
  content.touch_book(node.book_id, to_iso(clock_.now()));
  auto out = page_record(*conn, id);
  tx.commit();
  return out;
}

void ContentService::delete_page(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto node = editable(content, who, Level::kPage, id, "page");
  content.remove(Level::kPage, id);
  content.renumber(Level::kPage, node.parent_id);
  content.touch_book(node.book_id, to_iso(clock_.now()));
  tx.commit();
}

json ContentService::create_component(const Principal& who, const http::Body& body) {
  require_staff(who);  // before the body is judged
  const std::string page_id = body.required_string("page_id", 80);
  const std::string kind = body.required_string("kind", kMaxKindLength);
  if (!is_kind(kind)) {
    throw http::ApiError(400, "bad_kind",
                         "A block kind is made of lower-case letters, digits and dashes.");
  }
  const auto payload = checked_payload(body);
  const auto order = body.optional_int("order");
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto page = editable(content, who, Level::kPage, page_id, "page");
  const auto id = ids::make(ids::kComponent);
  content.insert_component(id, page_id, kind, payload);
  content.place(Level::kComponent, page_id, id, order);
  content.touch_book(page.book_id, to_iso(clock_.now()));
  auto out = component_record(*conn, id);
  tx.commit();
  return out;
}

json ContentService::update_component(const Principal& who, const std::string& id,
                                      const http::Body& body) {
  require_staff(who);  // before the body is judged
  const auto payload = body.has("payload") ? std::optional(checked_payload(body)) : std::nullopt;
  const auto order = body.optional_int("order");
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto node = editable(content, who, Level::kComponent, id, "block");
  if (payload) {
    content.set_payload(id, *payload);
  }
  if (order) {
    content.place(Level::kComponent, node.parent_id, id, order);
  }
  content.touch_book(node.book_id, to_iso(clock_.now()));
  auto out = component_record(*conn, id);
  tx.commit();
  return out;
}

void ContentService::delete_component(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto node = editable(content, who, Level::kComponent, id, "block");
  content.remove(Level::kComponent, id);
  content.renumber(Level::kComponent, node.parent_id);
  content.touch_book(node.book_id, to_iso(clock_.now()));
  tx.commit();
}

}  // namespace quillara::service
