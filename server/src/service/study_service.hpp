#pragma once
// The learner's own study records: enrolments, answers, mastery, the retention schedule,
// bookmarks and notes.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "http/body.hpp"

namespace quillara::service {

class StudyService {
 public:
  StudyService(db::Database& db, const Clock& clock) : db_(db), clock_(clock) {}

  nlohmann::json enrollments(const Principal& who);
  nlohmann::json answers(const Principal& who, const std::optional<std::string>& book_id);
  // Stores one answer and moves the question's retention item; returns the stored record with
  // the XP it earns and whether it completed a chapter without a mistake ("perfect_unit").
  nlohmann::json record_answer(const Principal& who, const http::Body& body);
  // Chapters the caller finished without a mistake, oldest first.
  nlohmann::json perfect_units(const Principal& who);
  nlohmann::json mastery(const Principal& who);
  nlohmann::json retention(const Principal& who, bool include_resolved);

  nlohmann::json bookmarks(const Principal& who, const std::optional<std::string>& book_id);
  // Bookmarks a page of a book the caller may read. A page already bookmarked keeps its one
  // bookmark: the result says whether a new one was made.
  std::pair<nlohmann::json, bool> add_bookmark(const Principal& who, const http::Body& body);
  void remove_bookmark(const Principal& who, const std::string& id);

  nlohmann::json notes(const Principal& who);
  // A note on a page of a book the caller may read.
  nlohmann::json create_note(const Principal& who, const http::Body& body);
  // Either the text with its comment, or the colour alone. Another user's note is unknown.
  nlohmann::json update_note(const Principal& who, const std::string& id, const http::Body& body);
  void delete_note(const Principal& who, const std::string& id);

 private:
  db::Database& db_;
  const Clock& clock_;
};

}  // namespace quillara::service
