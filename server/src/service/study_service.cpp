#include "service/study_service.hpp"

#include "core/content.hpp"
#include "core/grading.hpp"
#include "core/ids.hpp"
#include "core/notes.hpp"
#include "core/retention.hpp"
#include "core/shared_rules.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/book_repo.hpp"
#include "repo/study_repo.hpp"
#include "service/book_service.hpp"

namespace quillara::service {

using nlohmann::json;

namespace {

// Records the answer's chapter as finished without a mistake when it now is; true only for the
// answer that completed it.
bool record_if_flawless(db::Connection& conn, const repo::AnswerInsert& answer,
                        const std::string& chapter_id) {
  repo::StudyRepo study(conn);
  const auto questions = repo::BookRepo(conn).chapter_questions(chapter_id);
  return flawless_chapter(questions, study.answer_history(answer.user_id, questions)) &&
         study.insert_perfect_unit(answer.user_id, answer.book_id, chapter_id, answer.at);
}

}  // namespace

json StudyService::enrollments(const Principal& who) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).enrollments(who.user_id);
}

json StudyService::answers(const Principal& who, const std::optional<std::string>& book_id) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).answers(who.user_id, book_id);
}

json StudyService::record_answer(const Principal& who, const http::Body& body) {
  const std::string book_id = body.required_string("book_id", 80);
  const std::string component_id = body.required_string("component_id", 80);
  // A client's own "correct" verdict is ignored (the stored question decides); it is still
  // checked for its type, as every field is.
  if (body.has("correct")) {
    (void)body.required_bool("correct");
  }
  std::optional<long long> chosen;
  if (auto c = body.optional_object("chosen")) {
    const http::Body chosen_body(*c);
    chosen = chosen_body.optional_int("index");
    if (chosen && (*chosen < 0 || *chosen > 100)) {
      throw http::bad_request("Field 'chosen.index' is out of range.");
    }
  }
  auto topic = body.optional_string("topic", 200);

  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  readable_book(*conn, who, book_id);
  const auto place = repo::BookRepo(*conn).component(book_id, component_id);
  if (!place) {
    throw http::not_found("No such question in this book.");
  }
  if (!topic || topic->empty()) {
    topic = topic_of(place->chapter_id, place->chapter_title);
  }
  const bool correct = is_correct_choice(place->payload, chosen);

  const auto now = clock_.now();
  repo::StudyRepo study(*conn);
  const int xp = answer_xp(study.answered_right(who.user_id, component_id), correct);
  repo::AnswerInsert answer{who.user_id, book_id, component_id, correct,
                            chosen,      *topic,  to_iso(now)};
  const auto id = study.insert_answer(answer);

  // XP and badges are counted on the device; the server says what this answer earns, so that
  // answering a question again pays nothing once it has been answered right.
  json reply = {{"id", std::to_string(id)},
                {"book_id", book_id},
                {"component_id", component_id},
                {"correct", correct},
                {"topic", *topic},
                {"at", answer.at},
                {"xp", xp},
                {"perfect_unit", false}};
  if (chosen) {
    reply["chosen"] = {{"index", *chosen}};
  }
  if (correct) {
    reply["perfect_unit"] = record_if_flawless(*conn, answer, place->chapter_id);
  }

  auto item = study.retention_item(who.user_id, component_id);
  std::optional<RetentionState> before;
  if (item) {
    before = item->state;
  }
  if (auto after = retention_after_answer(before, correct, now)) {
    repo::RetentionRow row = item.value_or(repo::RetentionRow{});
    if (row.id.empty()) {
      row.id = ids::make(ids::kRetentionItem);
    }
    row.book_id = book_id;
    row.component_id = component_id;
    row.page_id = place->page_id;
    row.state = *after;
    study.save_retention_item(who.user_id, row);
    reply["retention"] = repo::retention_json(row);
  }
  tx.commit();
  return reply;
}

json StudyService::perfect_units(const Principal& who) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).perfect_units(who.user_id);
}

json StudyService::mastery(const Principal& who) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).mastery(who.user_id);
}

json StudyService::retention(const Principal& who, bool include_resolved) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).retention(who.user_id, include_resolved);
}

json StudyService::bookmarks(const Principal& who, const std::optional<std::string>& book_id) {
  if (book_id && !is_identifier(*book_id)) {
    throw http::bad_request("Parameter 'book_id' is not a valid id.");
  }
  auto conn = db_.acquire();
  json out = json::array();
  for (const auto& b : repo::StudyRepo(*conn).bookmarks(who.user_id, book_id)) {
    out.push_back(repo::bookmark_json(b));
  }
  return out;
}

std::pair<json, bool> StudyService::add_bookmark(const Principal& who, const http::Body& body) {
  const std::string book_id = body.required_string("book_id", 80);
  const std::string page_id = body.required_string("page_id", 80);

  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  readable_book(*conn, who, book_id);
  if (!is_identifier(page_id) || !repo::BookRepo(*conn).has_page(book_id, page_id)) {
    throw http::not_found("No such page in this book.");
  }
  repo::StudyRepo study(*conn);
  if (auto existing = study.bookmark_on_page(who.user_id, page_id)) {
    return {repo::bookmark_json(*existing), false};
  }
  const repo::BookmarkRow row{ids::make(ids::kBookmark), book_id, page_id, to_iso(clock_.now())};
  study.insert_bookmark(who.user_id, row);
  tx.commit();
  return {repo::bookmark_json(row), true};
}

void StudyService::remove_bookmark(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  if (!repo::StudyRepo(*conn).delete_bookmark(who.user_id, id)) {
    throw http::not_found("No such bookmark.");
  }
}

namespace {

const std::size_t kNoteTextLimit = shared_rules().note_text_max;
const std::size_t kNoteCommentLimit = shared_rules().note_comment_max;

std::string note_text(const http::Body& body) {
  auto text = body.trimmed_text("text", kNoteTextLimit);
  if (!text || text->empty()) {
    throw http::ApiError(400, "text_required", "Field 'text' is required.");
  }
  return *text;
}

std::string note_colour(const http::Body& body) {
  const auto colour = body.optional_string("color", 20);
  if (colour && !is_note_colour(*colour)) {
    throw http::ApiError(400, "bad_color", "Field 'color' must be yellow, green, pink or blue.");
  }
  return colour.value_or("yellow");
}

}  // namespace

json StudyService::notes(const Principal& who) {
  auto conn = db_.acquire();
  json out = json::array();
  for (const auto& n : repo::StudyRepo(*conn).notes(who.user_id)) {
    out.push_back(repo::note_json(n));
  }
  return out;
}

json StudyService::create_note(const Principal& who, const http::Body& body) {
  const std::string book_id = body.required_string("book_id", 80);
  const std::string page_id = body.required_string("page_id", 80);
  repo::NoteRow row;
  row.text = note_text(body);
  row.color = note_colour(body);

  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  readable_book(*conn, who, book_id);
  if (!is_identifier(page_id) || !repo::BookRepo(*conn).has_page(book_id, page_id)) {
    throw http::ApiError(400, "page_not_in_book", "The page is not part of this book.");
  }
  row.id = ids::make(ids::kNote);
  row.book_id = book_id;
  row.page_id = page_id;
  row.created_at = to_iso(clock_.now());
  repo::StudyRepo(*conn).insert_note(who.user_id, row);
  tx.commit();
  return repo::note_json(row);
}

json StudyService::update_note(const Principal& who, const std::string& id,
                               const http::Body& body) {
  const bool has_text = body.has("text");
  const bool has_colour = body.has("color");
  if (!has_text && !has_colour) {
    throw http::bad_request("Send 'text' (with 'note') or 'color'.");
  }
  std::optional<std::string> text;
  std::optional<std::string> comment;
  if (has_text) {
    text = note_text(body);
    comment = body.trimmed_text("note", kNoteCommentLimit);
  }
  std::optional<std::string> colour;
  if (has_colour) {
    colour = note_colour(body);
  }

  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::StudyRepo study(*conn);
  auto row = study.note(who.user_id, id);
  if (!row) {
    throw http::not_found("No such note.");
  }
  if (text) {
    row->text = *text;
    // A comment left out stays as it is; an empty one is removed.
    if (body.json().contains("note")) {
      row->note = comment && !comment->empty() ? comment : std::nullopt;
    }
  }
  if (colour) {
    row->color = *colour;
  }
  study.update_note(who.user_id, *row);
  tx.commit();
  return repo::note_json(*row);
}

void StudyService::delete_note(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  if (!repo::StudyRepo(*conn).delete_note(who.user_id, id)) {
    throw http::not_found("No such note.");
  }
}

}  // namespace quillara::service
