#pragma once
// The publishing studio's requests (a book's fields, new and changed chapters, pages and
// blocks) and the records it answers with. Reading a request checks its fields alone; who may
// write where is the service's to decide.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "http/body.hpp"
#include "records/books.hpp"

namespace quillara::records {

// A new draft book. Without a workspace it goes to the only one the caller edits for.
struct NewBook {
  nlohmann::json title;
  nlohmann::json description = "";
  std::string tenant_id;  // empty: not named

  static NewBook from_body(const http::Body& body);
};

// The book fields the studio changes; an absent one stays as it is.
struct BookChange {
  std::optional<nlohmann::json> title;
  std::optional<nlohmann::json> description;
  std::optional<std::string> status;
  std::optional<std::string> version;

  static BookChange from_body(const http::Body& body);
};

// A new chapter of a book, or page of a chapter: `parent_id` is the book's or the chapter's id.
// Without an order it goes last.
struct NewNode {
  std::string parent_id;
  nlohmann::json title = "";
  std::optional<long long> order;

  static NewNode chapter_from_body(const http::Body& body);
  static NewNode page_from_body(const http::Body& body);
};

// A chapter or page renamed or moved.
struct NodeChange {
  std::optional<nlohmann::json> title;
  std::optional<long long> order;

  static NodeChange from_body(const http::Body& body);
};

// Blocks carry a payload of at most `max_payload_bytes` as JSON text (413 beyond).
struct NewComponent {
  std::string page_id;
  std::string kind;
  nlohmann::json payload;
  std::optional<long long> order;

  static NewComponent from_body(const http::Body& body, std::size_t max_payload_bytes);
};

struct ComponentChange {
  std::optional<nlohmann::json> payload;
  std::optional<long long> order;

  static ComponentChange from_body(const http::Body& body, std::size_t max_payload_bytes);
};

// A node just made is sent with its (empty) list of children.
struct CreatedChapter {
  ChapterRow chapter;
};
void to_json(nlohmann::json& out, const CreatedChapter& c);

struct CreatedPage {
  PageRow page;
};
void to_json(nlohmann::json& out, const CreatedPage& p);

}  // namespace quillara::records
