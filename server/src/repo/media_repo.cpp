/*
 * Keeps one row per stored media path, with its owner, purpose, type and size. insert and replace
 * share one column list and differ only in the INSERT verb. used_bytes sums an owner's sizes.
 * books_showing searches component payload JSON for the file's quoted path.
 */
#include "repo/media_repo.hpp"

namespace quillara::repo {

namespace {
// The arguments in insert and replace follow this column order.
constexpr const char* kColumns =
    "(path, owner_id, purpose, content_type, byte_size, filename, created_at) "
    "VALUES (?,?,?,?,?,?,?)";
}  // namespace

std::optional<MediaFileRow> MediaRepo::by_path(const std::string& path) {
  return conn_.query_one<MediaFileRow>(
      "SELECT path, owner_id, purpose, content_type, byte_size, filename, created_at "
      "FROM media_files WHERE path = ?",
      path);
}

std::int64_t MediaRepo::used_bytes(const std::string& owner_id) {
  // COALESCE turns the NULL sum of an owner with no files into 0.
  return conn_.query_value<std::int64_t>(
      "SELECT COALESCE(SUM(byte_size), 0) FROM media_files WHERE owner_id = ?", 0, owner_id);
}

void MediaRepo::insert(const MediaFileRow& row) {
  conn_.run(std::string("INSERT INTO media_files ") + kColumns, row.path, row.owner_id, row.purpose,
            row.content_type, row.byte_size, row.filename, row.created_at);
}

void MediaRepo::replace(const MediaFileRow& row) {
  // OR REPLACE removes a conflicting row and writes a new one, so every field takes the new
  // values.
  conn_.run(std::string("INSERT OR REPLACE INTO media_files ") + kColumns, row.path, row.owner_id,
            row.purpose, row.content_type, row.byte_size, row.filename, row.created_at);
}

std::vector<std::string> MediaRepo::books_showing(const std::string& owner_id,
                                                  const std::string& rel) {
  // The search text includes the surrounding quotes, so only a JSON string equal to the whole path
  // matches; for example, "/media/a.png" is not found inside "/media/x/a.png" or "/media/a.png2".
  // DISTINCT collapses several components of one book.
  return conn_.query_all<std::string>(
      "SELECT DISTINCT b.id FROM components co JOIN pages p ON p.id = co.page_id "
      "JOIN chapters c ON c.id = p.chapter_id JOIN books b ON b.id = c.book_id "
      "JOIN memberships m ON m.tenant_id = b.tenant_id AND m.user_id = ? "
      "AND m.role IN ('publisher_owner', 'publisher_editor') "
      "WHERE instr(co.payload_json, ?) > 0",
      owner_id, "\"/media/" + rel + "\"");
}

}  // namespace quillara::repo
