#pragma once
// A learner's enrolments, answers and retention items.
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/game_state.hpp"
#include "core/grading.hpp"
#include "core/retention.hpp"
#include "core/study_figures.hpp"
#include "db/database.hpp"
#include "records/study.hpp"

namespace quillara::repo {

using records::AnswerInsert;
using records::AnswerRecord;
using records::BookmarkRow;
using records::Enrollment;
using records::Mastery;
using records::NoteRow;
using records::PerfectUnit;
using records::RetentionItem;
using records::RetentionRow;

class StudyRepo {
 public:
  explicit StudyRepo(db::Connection& conn) : conn_(conn) {}

  std::vector<Enrollment> enrollments(const std::string& user_id);
  void enroll(const std::string& user_id, const std::string& book_id,
              const std::optional<std::string>& tenant_id, const std::string& now);

  // `xp`: what the answer paid; `attempt_id`: the device's id for the act of answering.
  std::int64_t insert_answer(const AnswerInsert& a, std::optional<int> xp = std::nullopt,
                             const std::optional<std::string>& attempt_id = std::nullopt);
  // The answer stored under the device's attempt id, with what it paid.
  std::optional<std::pair<AnswerRecord, int>> answer_by_attempt(const std::string& user_id,
                                                                const std::string& attempt_id);
  // Every answer of the user in the order given (component, right, instant), oldest first.
  std::vector<std::tuple<std::string, bool, std::string>> answer_trail(const std::string& user_id);

  std::optional<GameState> game_state(const std::string& user_id);
  void save_game_state(const std::string& user_id, const GameState& state, const std::string& now);
  std::vector<AnswerRecord> answers(const std::string& user_id,
                                    const std::optional<std::string>& book_id);
  // Per question of the book: whether the user's latest answer was right (of answers at the
  // same instant, the one stored last).
  std::map<std::string, bool> latest_answers(const std::string& user_id,
                                             const std::string& book_id);
  // The user's answers given from `from` to `to` (ISO-8601, both included; empty: no bound), in
  // the order given; the input of `question_figures`.
  std::vector<AnswerMark> answer_marks(const std::string& user_id, const std::string& from = {},
                                       const std::string& to = {});
  // Whether the user has ever answered the question right.
  bool answered_right(const std::string& user_id, const std::string& component_id);
  // What the user has answered to each of the given questions (only those answered appear).
  std::map<std::string, AnswerHistory> answer_history(const std::string& user_id,
                                                      const std::vector<std::string>& ids);
  // Records a chapter finished without a mistake; false when it was recorded before.
  bool insert_perfect_unit(const std::string& user_id, const std::string& book_id,
                           const std::string& chapter_id, const std::string& at);
  // The user's flawless chapters, oldest first.
  std::vector<PerfectUnit> perfect_units(const std::string& user_id);
  // Per book and topic: attempts and the share answered correctly.
  std::vector<Mastery> mastery(const std::string& user_id);

  std::optional<RetentionRow> retention_item(const std::string& user_id,
                                             const std::string& component_id);
  void save_retention_item(const std::string& user_id, const RetentionRow& row);
  std::vector<RetentionItem> retention(const std::string& user_id, bool include_resolved);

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

}  // namespace quillara::repo
