#include "repo/media_repo.hpp"

namespace quillara::repo {

std::int64_t MediaRepo::used_bytes(const std::string& owner_id) {
  auto st = conn_.prepare("SELECT COALESCE(SUM(byte_size), 0) FROM media_files WHERE owner_id = ?");
  st->bind(1, owner_id);
  return st->step() ? st->int64(0) : 0;
}

void MediaRepo::insert(const MediaFileRow& row) {
  conn_.run(
      "INSERT INTO media_files (path, owner_id, purpose, content_type, byte_size, filename, "
      "created_at) VALUES (?,?,?,?,?,?,?)",
      row.path, row.owner_id, row.purpose, row.content_type, row.byte_size, row.filename,
      row.created_at);
}

}  // namespace quillara::repo
