/*
 * Keeps each learner's study records and turns an answer into XP, streak, retention and chapter
 * progress. Every method takes its own connection; the methods that write open a transaction and
 * commit only after their last write, so a throw on the way writes nothing. record_answer drives
 * the main path: check the book, find the question inside it, grade it, replay a repeated attempt
 * id, store the answer, test the chapter, move the retention item, then pay and save the game
 * state. The game state is kept per user, and kept_game_state rebuilds it from the answer history
 * the first time it is asked for.
 */
#include "service/study_service.hpp"

#include "core/content.hpp"
#include "core/game_state.hpp"
#include "core/grading.hpp"
#include "core/ids.hpp"
#include "core/retention.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/book_repo.hpp"
#include "repo/study_repo.hpp"
#include "service/book_service.hpp"

namespace quillara::service {

namespace {

// Records the answer's chapter as finished without a mistake when it now is; true only for the
// answer that completed it.
bool record_if_flawless(db::Connection& conn, const repo::AnswerInsert& answer,
                        const std::string& chapter_id) {
  // The caller inserts the answer before this runs, so the history read here already holds it.
  repo::StudyRepo study(conn);
  const auto questions = repo::BookRepo(conn).chapter_questions(chapter_id);
  // Because of the short-circuit, insert_perfect_unit runs only for a flawless chapter, and its
  // own result decides the return value.
  return flawless_chapter(questions, study.answer_history(answer.user_id, questions)) &&
         study.insert_perfect_unit(answer.user_id, answer.book_id, chapter_id, answer.at);
}

// Moves the question's retention item after an answer; the item when the answer moved it.
std::optional<records::RetentionRow> move_retention(repo::StudyRepo& study,
                                                    const repo::AnswerInsert& answer,
                                                    const std::optional<std::string>& page_id,
                                                    TimePoint now) {
  // A question with no item yet gives `before` as nullopt, and retention_after_answer decides
  // whether one starts. When it returns nothing, nothing is saved and the reply carries no
  // retention item.
  auto item = study.retention_item(answer.user_id, answer.component_id);
  std::optional<RetentionState> before;
  if (item) {
    before = item->state;
  }
  const auto after = retention_after_answer(before, answer.correct, now);
  if (!after) {
    return std::nullopt;
  }
  records::RetentionRow row = item.value_or(records::RetentionRow{});
  // A new row gets a fresh id. An existing row keeps its id while its book, page and state are
  // overwritten.
  if (row.id.empty()) {
    row.id = ids::make(ids::kRetentionItem);
  }
  row.book_id = answer.book_id;
  row.component_id = answer.component_id;
  row.page_id = page_id;
  row.state = *after;
  study.save_retention_item(answer.user_id, row);
  return row;
}

// The learner's kept game state; one never kept is built from their history and kept.
GameState kept_game_state(repo::StudyRepo& study, const std::string& user_id,
                          const std::string& now) {
  // Rebuilding happens only once. The built state is saved with `now`, so later calls read the
  // kept copy and do not replay again.
  if (auto kept = study.game_state(user_id)) {
    return *kept;
  }
  std::vector<PastAnswer> answers;
  for (auto& [component, correct, at] : study.answer_trail(user_id)) {
    answers.push_back({std::move(component), correct, std::move(at)});
  }
  std::vector<std::string> units;
  for (auto& unit : study.perfect_units(user_id)) {
    units.push_back(std::move(unit.at));
  }
  auto built = replay_game(answers, units);
  study.save_game_state(user_id, built, now);
  return built;
}

// The reply to a save sent again: the answer stored the first time, with what it paid then,
// and the game state as it is; nothing is paid or moved again.
records::AnswerReply repeated_answer(repo::StudyRepo& study, const std::string& user_id,
                                     const records::AnswerRequest& request,
                                     const std::string& now) {
  // The only caller calls this after answer_by_attempt has returned a value, which is why
  // `earlier` is dereferenced without a check.
  auto earlier = study.answer_by_attempt(user_id, *request.attempt_id);
  // The same attempt id sent for another question or book is refused and is not replayed.
  if (earlier->first.component_id != request.component_id ||
      earlier->first.book_id != request.book_id) {
    throw http::ApiError(409, "attempt_reused", "This attempt id belongs to another answer.");
  }
  records::AnswerReply reply;
  reply.answer = std::move(earlier->first);
  reply.xp = earlier->second;
  reply.game = kept_game_state(study, user_id, now);
  return reply;
}

}  // namespace

records::GameReply StudyService::game(const Principal& who) {
  auto conn = db_.acquire();
  // This opens a write transaction because kept_game_state may save a state it has just built.
  db::Transaction tx(*conn);
  repo::StudyRepo study(*conn);
  records::GameReply reply{kept_game_state(study, who.user_id, to_iso(clock_.now()))};
  tx.commit();
  return reply;
}

std::vector<records::Enrollment> StudyService::enrollments(const Principal& who) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).enrollments(who.user_id);
}

std::vector<records::AnswerRecord> StudyService::answers(
    const Principal& who, const std::optional<std::string>& book_id) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).answers(who.user_id, book_id);
}

records::AnswerReply StudyService::record_answer(const Principal& who,
                                                 const records::AnswerRequest& request) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  readable_book(*conn, who, request.book_id);
  // The question is looked up within the given book, so a component id from another book gives
  // 404.
  const auto place = repo::BookRepo(*conn).component(request.book_id, request.component_id);
  if (!place) {
    throw http::not_found("No such question in this book.");
  }
  auto topic = request.topic;
  // A topic that is missing or empty falls back to the question's chapter.
  if (!topic || topic->empty()) {
    topic = topic_of(place->chapter_id, place->chapter_title);
  }
  // Correctness comes from the stored question payload; the client sends only its choice.
  const bool correct = is_correct_choice(place->payload, request.chosen);

  const auto now = clock_.now();
  repo::StudyRepo study(*conn);
  // The attempt check runs before any write. A replay returns the first stored answer and its XP
  // and pays nothing again.
  if (request.attempt_id && study.answer_by_attempt(who.user_id, *request.attempt_id)) {
    auto reply = repeated_answer(study, who.user_id, request, to_iso(now));
    tx.commit();
    return reply;
  }
  // The state before this answer (built from the history the first time).
  auto game = kept_game_state(study, who.user_id, to_iso(now));
  // Answering a question again pays nothing once it has been answered right.
  const int xp = answer_xp(study.answered_right(who.user_id, request.component_id), correct);
  // The game state above was read before this insert, so a replay built from history does not yet
  // include the answer that award adds below.
  const repo::AnswerInsert answer{who.user_id,    request.book_id, request.component_id, correct,
                                  request.chosen, *topic,          to_iso(now)};
  records::AnswerReply reply;
  // The stored answer's id is the number returned by insert_answer, written as a string.
  reply.answer = {std::to_string(study.insert_answer(answer, xp, request.attempt_id)),
                  answer.book_id,
                  answer.component_id,
                  correct,
                  answer.chosen_index,
                  answer.topic,
                  answer.at};
  reply.xp = xp;
  // Only a correct answer can complete a flawless chapter; otherwise perfect_unit keeps its
  // default.
  if (correct) {
    reply.perfect_unit = record_if_flawless(*conn, answer, place->chapter_id);
  }
  reply.retention = move_retention(study, answer, place->page_id, now);
  // Both awards below use the learner's local day, taken from the request's UTC offset.
  const auto day = local_day(now, request.utc_offset);
  // An answer that earns no XP leaves the state as it is, unless it completed a chapter.
  if (xp > 0) {
    game = award(std::move(game), xp, correct, day);
  }
  if (reply.perfect_unit) {
    game = award_perfect_unit(std::move(game), day);
  }
  // The state is saved even when nothing was awarded, stamped with the answer's time.
  study.save_game_state(who.user_id, game, answer.at);
  reply.game = game;
  tx.commit();
  return reply;
}

std::vector<records::PerfectUnit> StudyService::perfect_units(const Principal& who) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).perfect_units(who.user_id);
}

QuestionFigures questions_answered(db::Connection& conn, const std::string& learner_id,
                                   const std::string& from, const std::string& to) {
  return question_figures(repo::StudyRepo(conn).answer_marks(learner_id, from, to));
}

records::StudyFigures StudyService::figures(const Principal& who) {
  auto conn = db_.acquire();
  // No bounds are passed, so the figures cover the learner's whole history.
  return {questions_answered(*conn, who.user_id)};
}

std::vector<records::Mastery> StudyService::mastery(const Principal& who) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).mastery(who.user_id);
}

std::vector<records::RetentionItem> StudyService::retention(const Principal& who,
                                                            bool include_resolved) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).retention(who.user_id, include_resolved);
}

std::vector<records::BookmarkRow> StudyService::bookmarks(
    const Principal& who, const std::optional<std::string>& book_id) {
  // A malformed id is refused with 400 before any query runs.
  if (book_id && !is_identifier(*book_id)) {
    throw http::bad_request("Parameter 'book_id' is not a valid id.");
  }
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).bookmarks(who.user_id, book_id);
}

std::pair<records::BookmarkRow, bool> StudyService::add_bookmark(
    const Principal& who, const records::BookmarkRequest& request) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  readable_book(*conn, who, request.book_id);
  // A malformed page id gets the same 404 as a page missing from the book.
  if (!is_identifier(request.page_id) ||
      !repo::BookRepo(*conn).has_page(request.book_id, request.page_id)) {
    throw http::not_found("No such page in this book.");
  }
  repo::StudyRepo study(*conn);
  // An existing bookmark on the page is returned as it is, with false.
  if (auto existing = study.bookmark_on_page(who.user_id, request.page_id)) {
    return {*existing, false};
  }
  const records::BookmarkRow row{ids::make(ids::kBookmark), request.book_id, request.page_id,
                                 to_iso(clock_.now())};
  study.insert_bookmark(who.user_id, row);
  tx.commit();
  return {row, true};
}

void StudyService::remove_bookmark(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  // The delete is scoped to the caller, so another user's bookmark id gives 404 just like a
  // missing one.
  if (!repo::StudyRepo(*conn).delete_bookmark(who.user_id, id)) {
    throw http::not_found("No such bookmark.");
  }
}

std::vector<records::NoteRow> StudyService::notes(const Principal& who) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).notes(who.user_id);
}

records::NoteRow StudyService::create_note(const Principal& who,
                                           const records::NoteCreate& request) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  readable_book(*conn, who, request.book_id);
  if (!is_identifier(request.page_id) ||
      !repo::BookRepo(*conn).has_page(request.book_id, request.page_id)) {
    // A page outside the book gives 400 here, where add_bookmark gives 404.
    throw http::ApiError(400, "page_not_in_book", "The page is not part of this book.");
  }
  // A new note starts with no comment. The comment is set only through update_note.
  const records::NoteRow row{ids::make(ids::kNote), request.book_id, request.page_id,
                             request.text,          std::nullopt,    request.color,
                             to_iso(clock_.now())};
  repo::StudyRepo(*conn).insert_note(who.user_id, row);
  tx.commit();
  return row;
}

records::NoteRow StudyService::update_note(const Principal& who, const std::string& id,
                                           const records::NoteUpdate& request) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::StudyRepo study(*conn);
  auto row = study.note(who.user_id, id);
  if (!row) {
    throw http::not_found("No such note.");
  }
  if (request.text) {
    row->text = *request.text;
    // has_comment tells an absent comment apart from one sent as null. For example, text "x" with
    // comment "" clears the comment, while text "x" with no comment field keeps it. A comment sent
    // without text is ignored.
    if (request.has_comment) {
      row->note = request.comment && !request.comment->empty() ? request.comment : std::nullopt;
    }
  }
  if (request.color) {
    row->color = *request.color;
  }
  study.update_note(who.user_id, *row);
  tx.commit();
  return *row;
}

void StudyService::delete_note(const Principal& who, const std::string& id) {
  auto conn = db_.acquire();
  if (!repo::StudyRepo(*conn).delete_note(who.user_id, id)) {
    throw http::not_found("No such note.");
  }
}

}  // namespace quillara::service
