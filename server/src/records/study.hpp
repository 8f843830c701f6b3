#pragma once
// The learner's own study records: requests, replies and the rows they are read from.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/game_state.hpp"
#include "core/retention.hpp"
#include "core/study_figures.hpp"
#include "http/body.hpp"

namespace quillara::db {
class Statement;
}

namespace quillara::records {

// ---- requests ----

// POST /me/answers. A client's own "correct" verdict is ignored (the stored question
// decides); it is still checked for its type, as every field is.
struct AnswerRequest {
  std::string book_id;
  std::string component_id;
  std::optional<long long> chosen;  // index of the chosen option, 0–100
  std::optional<std::string> topic;
  // The device's id for this act of answering: the same id sent again is the same answer.
  std::optional<std::string> attempt_id;
  // Minutes the learner's clock is ahead of UTC; it decides the learner's day for the streak.
  int utc_offset = 0;
  static AnswerRequest from_body(const http::Body& body);
};

// POST /me/bookmarks.
struct BookmarkRequest {
  std::string book_id;
  std::string page_id;
  static BookmarkRequest from_body(const http::Body& body);
};

// POST /me/notes.
struct NoteCreate {
  std::string book_id;
  std::string page_id;
  std::string text;
  std::string color;
  static NoteCreate from_body(const http::Body& body);
};

// PATCH /me/notes/{id}: either the text with its comment, or the colour alone.
struct NoteUpdate {
  std::optional<std::string> text;
  // Whether the body names the comment at all: one left out stays as it is, an empty one is
  // removed.
  bool has_comment = false;
  std::optional<std::string> comment;
  std::optional<std::string> color;
  static NoteUpdate from_body(const http::Body& body);
};

// ---- rows and replies ----

struct Enrollment {
  std::string book_id;
  nlohmann::json book_title;  // a text or a text per language
  std::string cover_url;
  std::int64_t chapter_count = 0;
  std::optional<std::string> tenant_id;
  std::string enrolled_at;
  static Enrollment from_row(const db::Statement& st);
};
void to_json(nlohmann::json& j, const Enrollment& e);

struct AnswerInsert {
  std::string user_id;
  std::string book_id;
  std::string component_id;
  bool correct = false;
  std::optional<long long> chosen_index;
  std::string topic;
  std::string at;
};

// A stored answer as the learner reads it back.
struct AnswerRecord {
  std::string id;
  std::string book_id;
  std::string component_id;
  bool correct = false;
  std::optional<long long> chosen_index;
  std::string topic;
  std::string at;
  static AnswerRecord from_row(const db::Statement& st);
};
void to_json(nlohmann::json& j, const AnswerRecord& a);

struct PerfectUnit {
  std::string book_id;
  std::string chapter_id;
  std::string at;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PerfectUnit, book_id, chapter_id, at)

// Per book and topic: attempts and the share answered correctly.
struct Mastery {
  std::string book_id;
  std::string topic;
  std::int64_t attempts = 0;
  std::int64_t correct = 0;
};
void to_json(nlohmann::json& j, const Mastery& m);

// GET /me/figures: the learner's answered questions as every screen counts them.
struct StudyFigures {
  QuestionFigures questions;
};
void to_json(nlohmann::json& j, const StudyFigures& f);

struct RetentionRow {
  std::string id;
  std::string book_id;
  std::string component_id;
  std::optional<std::string> page_id;
  RetentionState state;
};
void to_json(nlohmann::json& j, const RetentionRow& r);

// A retention item as listed: its times as stored.
struct RetentionItem {
  std::string id;
  std::string book_id;
  std::string component_id;
  std::optional<std::string> page_id;
  std::int64_t wrong_count = 0;
  std::string first_failed_at;
  std::string last_failed_at;
  std::string next_review_at;
  bool resolved = false;
  static RetentionItem from_row(const db::Statement& st);
};
void to_json(nlohmann::json& j, const RetentionItem& r);

// GET /me/game and the "game" of an answer's reply: the learner's game state with its level.
struct GameReply {
  GameState state;
};
void to_json(nlohmann::json& j, const GameReply& g);

// The stored answer with what it earns: XP, whether it completed a chapter without a mistake,
// the question's retention item when the answer moved it, and the learner's game state after it.
struct AnswerReply {
  AnswerRecord answer;
  int xp = 0;
  bool perfect_unit = false;
  std::optional<RetentionRow> retention;
  GameState game;
};
void to_json(nlohmann::json& j, const AnswerReply& r);

struct BookmarkRow {
  std::string id;
  std::string book_id;
  std::string page_id;
  std::string created_at;
  static BookmarkRow from_row(const db::Statement& st);
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(BookmarkRow, id, book_id, page_id, created_at)

struct NoteRow {
  std::string id;
  std::string book_id;
  std::string page_id;
  std::string text;
  std::optional<std::string> note;  // the reader's comment
  std::string color;
  std::string created_at;
  static NoteRow from_row(const db::Statement& st);
};
void to_json(nlohmann::json& j, const NoteRow& n);

}  // namespace quillara::records
