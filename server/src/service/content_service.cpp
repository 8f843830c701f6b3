/*
 * Changes the structure of books for publisher staff: books, their chapters, pages and components,
 * each change in one write transaction. editable and require_editable_book are the gates: they
 * require publisher staff, look the node or book up and give 404 both for unknown ids and for
 * books of a publisher the caller does not edit, so other publishers' content stays hidden. New
 * nodes are inserted at kUnplaced and then moved to the requested order by ContentRepo::place;
 * deletes renumber the siblings left behind; every change touches the book's update time. The
 * returned row is read back before commit.
 */
#include "service/content_service.hpp"

#include <algorithm>
#include <vector>

#include "core/access.hpp"
#include "core/ids.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/book_repo.hpp"
#include "repo/content_repo.hpp"

namespace quillara::service {

using nlohmann::json;
using repo::BookRepo;
using repo::ContentRepo;
using repo::Level;

namespace {

// The node, when the caller edits its book; anybody else's book is unknown to them.
repo::Node editable(ContentRepo& repo, const Principal& who, Level level, const std::string& id,
                    const std::string& what) {
  ContentService::require_staff(who);
  auto node = is_identifier(id) ? repo.find(level, id) : std::nullopt;
  // The access test uses the tenant of the node's book as the repo reports it, not anything the
  // caller sent.
  if (!node || !can_edit_book(who.memberships, node->tenant_id)) {
    throw http::not_found("No such " + what + ".");
  }
  return std::move(*node);
}

void require_editable_book(ContentRepo& repo, const Principal& who, const std::string& book_id) {
  ContentService::require_staff(who);
  const auto tenant = is_identifier(book_id) ? repo.book_tenant(book_id) : std::nullopt;
  if (!tenant || !can_edit_book(who.memberships, *tenant)) {
    throw http::not_found("No such book.");
  }
}

// The workspace a new book goes to: the one named, else the only one the caller edits for.
std::string book_workspace(const Principal& who, const std::string& named) {
  // An empty name means none was given; a named publisher the caller does not edit gives 403,
  // since the caller chose it.
  if (!named.empty()) {
    if (!can_edit_book(who.memberships, named)) {
      throw http::forbidden("You don't edit books of this publisher.");
    }
    return named;
  }
  // The find keeps each publisher once, however many memberships lead to it; none or several give
  // 400.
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
  return mine.front();
}

// New nodes are stored at order 0; place() then gives them their real one.
constexpr int kUnplaced = 0;

}  // namespace

void ContentService::require_staff(const Principal& who) {
  if (!is_publisher_staff(who.memberships)) {
    throw http::forbidden("Only a publisher's owners and editors change books.");
  }
}

records::BookSummary ContentService::create_book(const Principal& who,
                                                 const records::NewBook& book) {
  // require_staff runs first, so callers who are not staff get 403 before any workspace question
  // arises.
  require_staff(who);
  const auto tenant_id = book_workspace(who, book.tenant_id);
  const auto now = to_iso(clock_.now());
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::BookRow row;
  row.id = ids::make(ids::kBook);
  row.tenant_id = tenant_id;
  row.title = book.title;
  row.description = book.description;
  // A new book is a draft at version 1.0 with no authors; published_at stays unset until
  // update_book publishes it.
  row.authors = json::array();
  row.status = "draft";
  row.version = "1.0";
  row.created_at = now;
  row.updated_at = now;
  BookRepo books(*conn);
  books.insert_book(row);
  // The book is read back in the same transaction, so the summary carries whatever the insert
  // stored.
  records::BookSummary out{*books.by_id(row.id)};
  tx.commit();
  return out;
}

records::BookSummary ContentService::update_book(const Principal& who, const std::string& book_id,
                                                 const records::BookChange& change) {
  require_staff(who);
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  require_editable_book(content, who, book_id);
  BookRepo books(*conn);
  // by_id finds the book here, since require_editable_book has just found its tenant in this
  // transaction.
  auto book = *books.by_id(book_id);
  const auto now = to_iso(clock_.now());
  // A book is published when it first becomes so after any other status; the marketplace
  // lists books by that time.
  auto published_at = book.published_at;
  // Example: draft to published sets published_at to now; published to published keeps it;
  // published to draft keeps the old time, and publishing again later replaces it.
  if (change.status == "published" && book.status != "published") {
    published_at = now;
  }
  // Each field the change leaves out keeps the book's current value.
  content.set_book_fields(book_id, change.title.value_or(book.title),
                          change.status.value_or(book.status),
                          change.description.value_or(book.description),
                          change.version.value_or(book.version), published_at);
  content.touch_book(book_id, now);
  records::BookSummary out{*books.by_id(book_id)};
  tx.commit();
  return out;
}

records::CreatedChapter ContentService::create_chapter(const Principal& who,
                                                       const records::NewNode& chapter) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  // A chapter's parent is the book itself, so the book check is also the parent check.
  require_editable_book(content, who, chapter.parent_id);
  const auto id = ids::make(ids::kChapter);
  BookRepo books(*conn);
  // The row must exist before place can move it among its siblings, hence the insert at kUnplaced
  // first.
  books.insert_chapter(id, chapter.parent_id, kUnplaced, chapter.title);
  content.place(Level::kChapter, chapter.parent_id, id, chapter.order);
  content.touch_book(chapter.parent_id, to_iso(clock_.now()));
  records::CreatedChapter out{*books.chapter(id)};
  tx.commit();
  return out;
}

records::ChapterRow ContentService::update_chapter(const Principal& who, const std::string& id,
                                                   const records::NodeChange& change) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto node = editable(content, who, Level::kChapter, id, "chapter");
  if (change.title) {
    content.set_title(Level::kChapter, id, *change.title);
  }
  if (change.order) {
    // The chapter moves only among the chapters of its own parent.
    content.place(Level::kChapter, node.parent_id, id, change.order);
  }
  content.touch_book(node.book_id, to_iso(clock_.now()));
  auto out = *BookRepo(*conn).chapter(id);
  tx.commit();
  return out;
}

void ContentService::delete_chapter(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto node = editable(content, who, Level::kChapter, id, "chapter");
  content.remove(Level::kChapter, id);
  // renumber runs after remove, over the remaining chapters of the same parent.
  content.renumber(Level::kChapter, node.parent_id);
  content.touch_book(node.book_id, to_iso(clock_.now()));
  tx.commit();
}

records::CreatedPage ContentService::create_page(const Principal& who,
                                                 const records::NewNode& page) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  // A page's parent must be a chapter the caller edits; that chapter's book_id is the book touched
  // below.
  const auto chapter = editable(content, who, Level::kChapter, page.parent_id, "chapter");
  const auto id = ids::make(ids::kPage);
  BookRepo books(*conn);
  books.insert_page(id, page.parent_id, kUnplaced, page.title);
  // As with chapters, place gives the new page its real order after the insert.
  content.place(Level::kPage, page.parent_id, id, page.order);
  content.touch_book(chapter.book_id, to_iso(clock_.now()));
  records::CreatedPage out{*books.page(id)};
  tx.commit();
  return out;
}

records::PageRow ContentService::update_page(const Principal& who, const std::string& id,
                                             const records::NodeChange& change) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto node = editable(content, who, Level::kPage, id, "page");
  if (change.title) {
    // Title and order change only when the change carries them; the book is touched either way.
    content.set_title(Level::kPage, id, *change.title);
  }
  if (change.order) {
    content.place(Level::kPage, node.parent_id, id, change.order);
  }
  content.touch_book(node.book_id, to_iso(clock_.now()));
  auto out = *BookRepo(*conn).page(id);
  tx.commit();
  return out;
}

void ContentService::delete_page(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto node = editable(content, who, Level::kPage, id, "page");
  content.remove(Level::kPage, id);
  // The deleted page's siblings are renumbered under the same chapter.
  content.renumber(Level::kPage, node.parent_id);
  content.touch_book(node.book_id, to_iso(clock_.now()));
  tx.commit();
}

records::ComponentRow ContentService::create_component(const Principal& who,
                                                       const records::NewComponent& component) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  // A new component needs a page the caller edits; the page's book_id is the book touched below.
  const auto page = editable(content, who, Level::kPage, component.page_id, "page");
  const auto id = ids::make(ids::kComponent);
  BookRepo books(*conn);
  books.insert_component(id, component.page_id, kUnplaced, component.kind, component.payload);
  content.place(Level::kComponent, component.page_id, id, component.order);
  content.touch_book(page.book_id, to_iso(clock_.now()));
  auto out = *books.component(id);
  tx.commit();
  return out;
}

records::ComponentRow ContentService::update_component(const Principal& who, const std::string& id,
                                                       const records::ComponentChange& change) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  // Components are called blocks in the messages the caller sees.
  const auto node = editable(content, who, Level::kComponent, id, "block");
  // A component has no title; only its payload and order can change.
  if (change.payload) {
    content.set_payload(id, *change.payload);
  }
  if (change.order) {
    content.place(Level::kComponent, node.parent_id, id, change.order);
  }
  content.touch_book(node.book_id, to_iso(clock_.now()));
  auto out = *BookRepo(*conn).component(id);
  tx.commit();
  return out;
}

void ContentService::delete_component(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  ContentRepo content(*conn);
  const auto node = editable(content, who, Level::kComponent, id, "block");
  content.remove(Level::kComponent, id);
  // The remaining components of the same page are renumbered after the delete.
  content.renumber(Level::kComponent, node.parent_id);
  content.touch_book(node.book_id, to_iso(clock_.now()));
  tx.commit();
}

}  // namespace quillara::service
