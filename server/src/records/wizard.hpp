#pragma once
// What the PDF import answers: the new draft book and what was made of the file.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace quillara::records {

struct ImportedBook {
  std::string book_id;
  std::size_t chapter_count = 0;
  int page_count = 0;
  int mcq_count = 0;
  std::string detected_language;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ImportedBook, book_id, chapter_count, page_count, mcq_count,
                                   detected_language)

}  // namespace quillara::records
