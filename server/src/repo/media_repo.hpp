#pragma once
// Stored media files and what each user keeps of them.
#include <cstdint>
#include <string>

#include "db/database.hpp"

namespace quillara::repo {

struct MediaFileRow {
  std::string path;  // below the media folder
  std::string owner_id;
  std::string purpose;
  std::string content_type;
  std::int64_t byte_size = 0;
  std::string filename;
  std::string created_at;
};

class MediaRepo {
 public:
  explicit MediaRepo(db::Connection& conn) : conn_(conn) {}
  // Bytes of the files the user has uploaded.
  std::int64_t used_bytes(const std::string& owner_id);
  void insert(const MediaFileRow& row);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
