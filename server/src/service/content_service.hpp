#pragma once
// The publishing studio's writes to a book: its title and status, and its chapters, pages and
// components created, renamed, moved and removed. Only owners and editors of the workspace that
// owns the book write (403 for anybody who is staff of no publisher, 404 for another
// publisher's book, as if it did not exist). Every change is one write transaction that also
// moves the book's `updated_at`.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "http/body.hpp"

namespace quillara::service {

class ContentService {
 public:
  // `max_block_bytes`: the largest stored payload of one component (its JSON text).
  ContentService(db::Database& db, const Clock& clock, std::size_t max_block_bytes)
      : db_(db), clock_(clock), max_block_bytes_(max_block_bytes) {}

  // A new draft book of a workspace the caller edits for; the book summary.
  nlohmann::json create_book(const Principal& who, const http::Body& body);
  // Title, status, description and version; the book summary.
  nlohmann::json update_book(const Principal& who, const std::string& book_id,
                             const http::Body& body);

  nlohmann::json create_chapter(const Principal& who, const http::Body& body);
  nlohmann::json update_chapter(const Principal& who, const std::string& id,
                                const http::Body& body);
  void delete_chapter(const Principal& who, const std::string& id);

  nlohmann::json create_page(const Principal& who, const http::Body& body);
  nlohmann::json update_page(const Principal& who, const std::string& id, const http::Body& body);
  void delete_page(const Principal& who, const std::string& id);

  nlohmann::json create_component(const Principal& who, const http::Body& body);
  nlohmann::json update_component(const Principal& who, const std::string& id,
                                  const http::Body& body);
  void delete_component(const Principal& who, const std::string& id);

 private:
  nlohmann::json checked_payload(const http::Body& body) const;
  db::Database& db_;
  const Clock& clock_;
  std::size_t max_block_bytes_;
};

}  // namespace quillara::service
