#pragma once
// The learner's own study records: enrolments, answers, mastery, the retention schedule,
// bookmarks and notes.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "core/study_figures.hpp"
#include "db/database.hpp"
#include "records/study.hpp"

namespace quillara::service {

// The learner's answered questions between `from` and `to` (ISO-8601, both included; empty: no
// bound): the one figure progress, profile, the class pages and the weekly report all show.
QuestionFigures questions_answered(db::Connection& conn, const std::string& learner_id,
                                   const std::string& from = {}, const std::string& to = {});

class StudyService {
 public:
  StudyService(db::Database& db, const Clock& clock) : db_(db), clock_(clock) {}

  std::vector<records::Enrollment> enrollments(const Principal& who);
  std::vector<records::AnswerRecord> answers(const Principal& who,
                                             const std::optional<std::string>& book_id);
  // Stores one answer, moves the question's retention item and pays the learner's game state;
  // returns the stored record with the XP it earns, whether it completed a chapter without a
  // mistake, and the game state after it. An answer sent again under the same attempt id is
  // the answer stored the first time and pays nothing more.
  records::AnswerReply record_answer(const Principal& who, const records::AnswerRequest& request);
  // The caller's XP, level, streak and counted answers, as kept for the account.
  records::GameReply game(const Principal& who);
  // Chapters the caller finished without a mistake, oldest first.
  std::vector<records::PerfectUnit> perfect_units(const Principal& who);
  std::vector<records::Mastery> mastery(const Principal& who);
  records::StudyFigures figures(const Principal& who);
  std::vector<records::RetentionItem> retention(const Principal& who, bool include_resolved);

  std::vector<records::BookmarkRow> bookmarks(const Principal& who,
                                              const std::optional<std::string>& book_id);
  // Bookmarks a page of a book the caller may read. A page already bookmarked keeps its one
  // bookmark: the result says whether a new one was made.
  std::pair<records::BookmarkRow, bool> add_bookmark(const Principal& who,
                                                     const records::BookmarkRequest& request);
  void remove_bookmark(const Principal& who, const std::string& id);

  std::vector<records::NoteRow> notes(const Principal& who);
  // A note on a page of a book the caller may read.
  records::NoteRow create_note(const Principal& who, const records::NoteCreate& request);
  // Either the text with its comment, or the colour alone. Another user's note is unknown.
  records::NoteRow update_note(const Principal& who, const std::string& id,
                               const records::NoteUpdate& request);
  void delete_note(const Principal& who, const std::string& id);

 private:
  db::Database& db_;
  const Clock& clock_;
};

}  // namespace quillara::service
