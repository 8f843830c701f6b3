#pragma once
// A learner's enrolments, answers and retention items.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/grading.hpp"
#include "core/retention.hpp"
#include "db/database.hpp"

namespace quillara::repo {

struct AnswerInsert {
  std::string user_id;
  std::string book_id;
  std::string component_id;
  bool correct = false;
  std::optional<long long> chosen_index;
  std::string topic;
  std::string at;
};

struct BookmarkRow {
  std::string id;
  std::string book_id;
  std::string page_id;
  std::string created_at;
};

struct NoteRow {
  std::string id;
  std::string book_id;
  std::string page_id;
  std::string text;
  std::optional<std::string> note;  // the reader's comment
  std::string color;
  std::string created_at;
};

struct RetentionRow {
  std::string id;
  std::string book_id;
  std::string component_id;
  std::optional<std::string> page_id;
  RetentionState state;
};

class StudyRepo {
 public:
  explicit StudyRepo(db::Connection& conn) : conn_(conn) {}

  nlohmann::json enrollments(const std::string& user_id);
  void enroll(const std::string& user_id, const std::string& book_id,
              const std::optional<std::string>& tenant_id, const std::string& now);

  std::int64_t insert_answer(const AnswerInsert& a);
  nlohmann::json answers(const std::string& user_id, const std::optional<std::string>& book_id);
  // Per question of the book: whether the user's latest answer was right (of answers at the
  // same instant, the one stored last).
  std::map<std::string, bool> latest_answers(const std::string& user_id,
                                             const std::string& book_id);
  // Whether the user has ever answered the question right.
  bool answered_right(const std::string& user_id, const std::string& component_id);
  // What the user has answered to each of the given questions (only those answered appear).
  std::map<std::string, AnswerHistory> answer_history(const std::string& user_id,
                                                      const std::vector<std::string>& ids);
  // Records a chapter finished without a mistake; false when it was recorded before.
  bool insert_perfect_unit(const std::string& user_id, const std::string& book_id,
                           const std::string& chapter_id, const std::string& at);
  // The user's flawless chapters, oldest first.
  nlohmann::json perfect_units(const std::string& user_id);
  // Per book and topic: attempts and the share answered correctly.
  nlohmann::json mastery(const std::string& user_id);

  std::optional<RetentionRow> retention_item(const std::string& user_id,
                                             const std::string& component_id);
  void save_retention_item(const std::string& user_id, const RetentionRow& row);
  nlohmann::json retention(const std::string& user_id, bool include_resolved);

  // Newest first.
  std::vector<BookmarkRow> bookmarks(const std::string& user_id,
                                     const std::optional<std::string>& book_id);
  std::optional<BookmarkRow> bookmark_on_page(const std::string& user_id,
                                              const std::string& page_id);
  void insert_bookmark(const std::string& user_id, const BookmarkRow& b);
  // False when the user has no bookmark with this id.
  bool delete_bookmark(const std::string& user_id, const std::string& id);

  // Newest created first.
  std::vector<NoteRow> notes(const std::string& user_id);
  std::optional<NoteRow> note(const std::string& user_id, const std::string& id);
  void insert_note(const std::string& user_id, const NoteRow& n);
  // Writes text, comment and colour of the user's note.
  void update_note(const std::string& user_id, const NoteRow& n);
  // False when the user has no note with this id.
  bool delete_note(const std::string& user_id, const std::string& id);

 private:
  db::Connection& conn_;
};

nlohmann::json retention_json(const RetentionRow& row);
nlohmann::json bookmark_json(const BookmarkRow& row);
nlohmann::json note_json(const NoteRow& row);

}  // namespace quillara::repo
