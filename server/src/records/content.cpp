/*
 * Turns publishing-studio request bodies into checked records and writes chapters and pages just
 * made. Titles and descriptions are multilingual texts, bounded per entry in bytes. Block kinds
 * must be slugs. Payloads are objects bounded by their serialised size, with the bound given by
 * the caller. Chapters and pages share one reader that differs only in the name of the parent
 * field. Fields left out stay empty optionals, so the service can tell "leave as it is" from a
 * change.
 */
#include "records/content.hpp"

#include <algorithm>
#include <array>

#include "core/text.hpp"
#include "http/errors.hpp"

namespace quillara::records {

using nlohmann::json;

namespace {

// Bytes of one title or description entry (a chapter title of 500 bytes is far beyond any
// real one; the limit only keeps a record from growing without bound).
constexpr std::size_t kMaxTitleBytes = 500;
// Bytes of one description entry.
constexpr std::size_t kMaxDescriptionBytes = 4000;
constexpr std::size_t kMaxKindLength = 40;
constexpr std::size_t kMaxIdLength = 80;
// The statuses a BookChange may set; any other string is refused with 400.
constexpr std::array<const char*, 4> kStatuses{"draft", "review", "published", "archived"};

// A multilingual text field: a string, or an object from language codes to strings.
std::optional<json> text_field(const http::Body& body, const std::string& name,
                               std::size_t max_bytes) {
  // An absent field gives nullopt, which callers read either as unchanged or replace with a
  // default.
  if (!body.has(name)) {
    return std::nullopt;
  }
  const auto& v = body.json().at(name);
  if (!is_multilingual_text(v, max_bytes)) {
    // The error code is built from the field name, such as bad_title or bad_description.
    throw http::ApiError(400, "bad_" + name,
                         "Field '" + name +
                             "' must be a text or an object of texts by language, each at most " +
                             std::to_string(max_bytes) + " bytes.");
  }
  return v;
}

bool is_kind(const std::string& kind) {
  // For example, "multiple-choice" and "quiz2" pass, while "Quiz", an empty kind or one of 41
  // characters fail.
  return !kind.empty() && kind.size() <= kMaxKindLength &&
         std::all_of(kind.begin(), kind.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
         });
}

// A block's payload: an object (none sent is an empty one) no larger than the bound.
json checked_payload(const http::Body& body, std::size_t max_bytes) {
  // A payload left out becomes the empty object {}.
  auto payload = body.optional_object("payload").value_or(json::object());
  // Rich text is stored exactly as sent; readers' clients sanitise it when they show it.
  if (payload.dump().size() > max_bytes) {
    throw http::ApiError(
        413, "payload_too_large",
        "A block may hold at most " + std::to_string(max_bytes / 1024) + " KiB of content.");
  }
  return payload;
}

NewNode new_node(const http::Body& body, const std::string& parent_field) {
  NewNode node;
  node.parent_id = body.required_string(parent_field, kMaxIdLength);
  // A title left out is stored as an empty string.
  node.title = text_field(body, "title", kMaxTitleBytes).value_or("");
  node.order = body.optional_int("order");
  return node;
}

}  // namespace

NewBook NewBook::from_body(const http::Body& body) {
  NewBook book;
  auto title = text_field(body, "title", kMaxTitleBytes);
  // Only a new book requires a title; changes and new nodes do not.
  if (!title) {
    throw http::ApiError(400, "bad_title", "A new book needs a title.");
  }
  book.title = std::move(*title);
  book.description = text_field(body, "description", kMaxDescriptionBytes).value_or("");
  // An empty tenant_id means none was named, and choosing the workspace is left to the service.
  book.tenant_id = body.optional_string("tenant_id", kMaxIdLength).value_or("");
  return book;
}

BookChange BookChange::from_body(const http::Body& body) {
  BookChange change;
  change.title = text_field(body, "title", kMaxTitleBytes);
  change.description = text_field(body, "description", kMaxDescriptionBytes);
  change.status = body.optional_string("status", 20);
  if (change.status &&
      std::find(kStatuses.begin(), kStatuses.end(), *change.status) == kStatuses.end()) {
    throw http::ApiError(400, "bad_status", "Status must be draft, review, published or archived.");
  }
  // The version is checked only for its length of 40.
  change.version = body.optional_string("version", 40);
  return change;
}

NewNode NewNode::chapter_from_body(const http::Body& body) { return new_node(body, "book_id"); }

NewNode NewNode::page_from_body(const http::Body& body) { return new_node(body, "chapter_id"); }

NodeChange NodeChange::from_body(const http::Body& body) {
  NodeChange change;
  change.title = text_field(body, "title", kMaxTitleBytes);
  change.order = body.optional_int("order");
  return change;
}

NewComponent NewComponent::from_body(const http::Body& body, std::size_t max_payload_bytes) {
  NewComponent component;
  component.page_id = body.required_string("page_id", kMaxIdLength);
  component.kind = body.required_string("kind", kMaxKindLength);
  // required_string bounds only the length; is_kind also rules out an empty kind and any character
  // outside a-z, 0-9 and '-'.
  if (!is_kind(component.kind)) {
    throw http::ApiError(400, "bad_kind",
                         "A block kind is made of lower-case letters, digits and dashes.");
  }
  component.payload = checked_payload(body, max_payload_bytes);
  component.order = body.optional_int("order");
  return component;
}

ComponentChange ComponentChange::from_body(const http::Body& body, std::size_t max_payload_bytes) {
  ComponentChange change;
  // Only a sent payload is checked and set; without one it stays empty, so the stored payload is
  // kept.
  if (body.has("payload")) {
    change.payload = checked_payload(body, max_payload_bytes);
  }
  change.order = body.optional_int("order");
  return change;
}

void to_json(json& out, const CreatedChapter& c) {
  // The row's own JSON, followed by an empty pages array because a chapter just made has no pages
  // yet.
  out = c.chapter;
  out["pages"] = json::array();
}

void to_json(json& out, const CreatedPage& p) {
  out = p.page;
  out["components"] = json::array();
}

}  // namespace quillara::records
