#pragma once
// The publishing studio's writes to a book: its title and status, and its chapters, pages and
// components created, renamed, moved and removed. Only owners and editors of the workspace that
// owns the book write (403 for anybody who is staff of no publisher, 404 for another
// publisher's book, as if it did not exist). Every change is one write transaction that also
// moves the book's `updated_at`.
#include <cstddef>
#include <string>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "records/books.hpp"
#include "records/content.hpp"

namespace quillara::service {

class ContentService {
 public:
  // `max_block_bytes`: the largest stored payload of one component (its JSON text).
  ContentService(db::Database& db, const Clock& clock, std::size_t max_block_bytes)
      : db_(db), clock_(clock), max_block_bytes_(max_block_bytes) {}

  // 403 for anybody who is staff of no publisher. Callers check it before they read a request,
  // so a stranger learns nothing from its fields.
  static void require_staff(const Principal& who);
  std::size_t max_block_bytes() const { return max_block_bytes_; }

  // A new draft book of a workspace the caller edits for.
  records::BookSummary create_book(const Principal& who, const records::NewBook& book);
  // Title, status, description and version.
  records::BookSummary update_book(const Principal& who, const std::string& book_id,
                                   const records::BookChange& change);

  records::CreatedChapter create_chapter(const Principal& who, const records::NewNode& chapter);
  records::ChapterRow update_chapter(const Principal& who, const std::string& id,
                                     const records::NodeChange& change);
  void delete_chapter(const Principal& who, const std::string& id);

  records::CreatedPage create_page(const Principal& who, const records::NewNode& page);
  records::PageRow update_page(const Principal& who, const std::string& id,
                               const records::NodeChange& change);
  void delete_page(const Principal& who, const std::string& id);

  records::ComponentRow create_component(const Principal& who,
                                         const records::NewComponent& component);
  records::ComponentRow update_component(const Principal& who, const std::string& id,
                                         const records::ComponentChange& change);
  void delete_component(const Principal& who, const std::string& id);

 private:
  db::Database& db_;
  const Clock& clock_;
  std::size_t max_block_bytes_;
};

}  // namespace quillara::service
