#pragma once
// Stored media files, what each user keeps of them, and where a user's file is shown.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/media.hpp"

namespace quillara::repo {

using records::MediaFileRow;

class MediaRepo {
 public:
  explicit MediaRepo(db::Connection& conn) : conn_(conn) {}
  std::optional<MediaFileRow> by_path(const std::string& path);
  // Bytes of the files the user has uploaded.
  std::int64_t used_bytes(const std::string& owner_id);
  void insert(const MediaFileRow& row);
  // Records a file placed below the media folder by other means, replacing any row of its path.
  void replace(const MediaFileRow& row);
  // Books whose blocks show the file at "/media/<rel>", of workspaces where `owner_id` is a
  // publisher's owner or editor.
  std::vector<std::string> books_showing(const std::string& owner_id, const std::string& rel);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
