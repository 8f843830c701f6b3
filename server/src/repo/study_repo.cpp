/*
 * Stores and reads a learner's study data through one shared db::Connection: enrolments, answers,
 * the saved game state, flawless chapters, per-topic tallies, retention items, bookmarks and
 * notes. Every query filters or keys its rows by the user id passed in. Repeated writes are
 * absorbed by SQL upserts and INSERT OR IGNORE rather than by checks in C++. Methods that report
 * success read conn_.changes() right after their write, so that write must be the last statement
 * run on the connection before the check. Lists of answers are ordered by instant and then row id,
 * so answers stored at the same instant keep the order in which they were inserted.
 */
#include "repo/study_repo.hpp"

#include <nlohmann/json.hpp>
#include <tuple>

namespace quillara::repo {

namespace {
// Shared by retention_item and retention, so both queries select the same columns in the same
// order into RetentionItem.
constexpr const char* kRetentionColumns =
    "id, book_id, component_id, page_id, wrong_count, first_failed_at, last_failed_at, "
    "next_review_at, resolved";
// Shared by notes and note, so both read NoteRow from the same column order.
constexpr const char* kNoteColumns = "id, book_id, page_id, text, note, color, created_at";
}  // namespace

// Only books whose status is published or archived are listed. The correlated subquery counts each
// book's chapters, so a book with no chapters still appears, with 0. Book id breaks ties between
// enrolments made at the same instant.
std::vector<Enrollment> StudyRepo::enrollments(const std::string& user_id) {
  return conn_.query_all<Enrollment>(
      "SELECT e.book_id, b.title_json, b.cover_url, "
      "(SELECT COUNT(*) FROM chapters c WHERE c.book_id = b.id), e.tenant_id, e.created_at "
      "FROM enrollments e JOIN books b ON b.id = e.book_id "
      "WHERE e.user_id = ? AND b.status IN ('published', 'archived') ORDER BY e.created_at, "
      "e.book_id",
      user_id);
}

void StudyRepo::enroll(const std::string& user_id, const std::string& book_id,
                       const std::optional<std::string>& tenant_id, const std::string& now) {
  // When the insert would break a uniqueness constraint, the row is skipped, and the earlier
  // enrolment keeps its own tenant and date.
  conn_.run(
      "INSERT OR IGNORE INTO enrollments (user_id, book_id, tenant_id, created_at) "
      "VALUES (?,?,?,?)",
      user_id, book_id, tenant_id, now);
}

std::int64_t StudyRepo::insert_answer(const AnswerInsert& a, std::optional<int> xp,
                                      const std::optional<std::string>& attempt_id) {
  // xp and attempt_id are optional; answer_by_attempt reads a missing xp back as 0.
  conn_.run(
      "INSERT INTO answers (user_id, book_id, component_id, correct, chosen_index, topic, at, "
      "xp, attempt_id) VALUES (?,?,?,?,?,?,?,?,?)",
      a.user_id, a.book_id, a.component_id, a.correct, a.chosen_index, a.topic, a.at, xp,
      attempt_id);
  // The new row id, which AnswerRecord later carries as text in its id field.
  return conn_.last_insert_rowid();
}

std::optional<std::pair<AnswerRecord, int>> StudyRepo::answer_by_attempt(
    const std::string& user_id, const std::string& attempt_id) {
  const auto found = conn_.query_one<AnswerRecord>(
      "SELECT id, book_id, component_id, correct, chosen_index, topic, at FROM answers "
      "WHERE user_id = ? AND attempt_id = ?",
      user_id, attempt_id);
  if (!found) {
    return std::nullopt;
  }
  // The id comes back as text, so std::stoll turns it into the integer row id again and throws if
  // it is not a number. COALESCE turns a stored NULL xp into 0.
  const int xp = conn_.query_value<int>("SELECT COALESCE(xp, 0) FROM answers WHERE id = ?", 0,
                                        std::stoll(found->id));
  return std::pair{*found, xp};
}

std::vector<std::tuple<std::string, bool, std::string>> StudyRepo::answer_trail(
    const std::string& user_id) {
  // Ordering by at and then id puts answers stored at the same instant in insertion order.
  return conn_.query_all<std::tuple<std::string, bool, std::string>>(
      "SELECT component_id, correct, at FROM answers WHERE user_id = ? ORDER BY at, id", user_id);
}

std::optional<GameState> StudyRepo::game_state(const std::string& user_id) {
  const auto row = conn_.query_one<
      std::tuple<long long, int, std::string, long long, long long, long long, long long>>(
      "SELECT xp, streak_days, last_active_day, today_xp, total_correct, total_wrong, "
      "perfect_units FROM game_states WHERE user_id = ?",
      user_id);
  // No row means save_game_state has not yet run for this user.
  if (!row) {
    return std::nullopt;
  }
  // The tuple is unpacked by position into GameState in SELECT order. Several neighbouring columns
  // share the type long long, so swapping two of them would still compile and would mix up the
  // fields without any error.
  const auto& [xp, streak, day, today, right, wrong, units] = *row;
  return GameState{xp, streak, day, today, right, wrong, units};
}

void StudyRepo::save_game_state(const std::string& user_id, const GameState& s,
                                const std::string& now) {
  // An upsert on user_id: the first save inserts, and later saves overwrite every stored field.
  // The caller must therefore pass a complete state, not only the fields it changed.
  conn_.run(
      "INSERT INTO game_states (user_id, xp, streak_days, last_active_day, today_xp, "
      "total_correct, total_wrong, perfect_units, updated_at) VALUES (?,?,?,?,?,?,?,?,?) "
      "ON CONFLICT (user_id) DO UPDATE SET xp = excluded.xp, streak_days = excluded.streak_days, "
      "last_active_day = excluded.last_active_day, today_xp = excluded.today_xp, "
      "total_correct = excluded.total_correct, total_wrong = excluded.total_wrong, "
      "perfect_units = excluded.perfect_units, updated_at = excluded.updated_at",
      user_id, s.xp, s.streak_days, s.last_active_day, s.today_xp, s.total_correct, s.total_wrong,
      s.perfect_units, now);
}

std::vector<AnswerRecord> StudyRepo::answers(const std::string& user_id,
                                             const std::optional<std::string>& book_id) {
  // When book_id is empty, ?2 IS NULL holds and every book's answers are returned. The numbered
  // parameters let one bound value serve both tests.
  return conn_.query_all<AnswerRecord>(
      "SELECT id, book_id, component_id, correct, chosen_index, topic, at FROM answers "
      "WHERE user_id = ?1 AND (?2 IS NULL OR book_id = ?2) ORDER BY at, id",
      user_id, book_id);
}

bool StudyRepo::answered_right(const std::string& user_id, const std::string& component_id) {
  // LIMIT 1 stops at the first right answer, and the result is true whenever one row is found.
  return conn_
      .query_one<int>(
          "SELECT 1 FROM answers WHERE user_id = ? AND component_id = ? AND correct = 1 LIMIT 1",
          user_id, component_id)
      .has_value();
}

std::map<std::string, AnswerHistory> StudyRepo::answer_history(
    const std::string& user_id, const std::vector<std::string>& ids) {
  std::map<std::string, AnswerHistory> out;
  // The ids go in as a single JSON array that json_each unpacks, so a list of any length binds as
  // one parameter, and an empty list yields an empty map. GROUP BY gives at most two rows per
  // question, one for each outcome. Example: wrong, wrong, then right on q1 gives two rows, so q1
  // gets both right and wrong set.
  for (const auto& [component, correct] : conn_.query_all<std::tuple<std::string, bool>>(
           "SELECT component_id, correct FROM answers WHERE user_id = ?1 "
           "AND component_id IN (SELECT value FROM json_each(?2)) GROUP BY component_id, correct",
           user_id, nlohmann::json(ids).dump())) {
    // Only questions that have at least one answer row get an entry here.
    auto& entry = out[component];
    (correct ? entry.right : entry.wrong) = true;
  }
  return out;
}

bool StudyRepo::insert_perfect_unit(const std::string& user_id, const std::string& book_id,
                                    const std::string& chapter_id, const std::string& at) {
  conn_.run(
      "INSERT OR IGNORE INTO perfect_units (user_id, book_id, chapter_id, at) VALUES (?,?,?,?)",
      user_id, book_id, chapter_id, at);
  // Because of INSERT OR IGNORE, the count is 1 only the first time a chapter is recorded; a
  // repeat changes nothing and returns false.
  return conn_.changes() > 0;
}

std::vector<PerfectUnit> StudyRepo::perfect_units(const std::string& user_id) {
  std::vector<PerfectUnit> out;
  // The chapter id orders chapters recorded at the same instant.
  for (auto& [book, chapter, at] :
       conn_.query_all<std::tuple<std::string, std::string, std::string>>(
           "SELECT book_id, chapter_id, at FROM perfect_units WHERE user_id = ? ORDER BY at, "
           "chapter_id",
           user_id)) {
    out.push_back({std::move(book), std::move(chapter), std::move(at)});
  }
  return out;
}

std::vector<Mastery> StudyRepo::mastery(const std::string& user_id) {
  std::vector<Mastery> out;
  // COUNT gives the attempts, and SUM over the 0/1 correct column gives the right answers.
  // Example: three answers on a topic, two of them right, give 3 and 2. Topics within a book are
  // listed in the order they were first answered, taken from MIN(id).
  for (auto& [book, topic, attempts, correct] :
       conn_.query_all<std::tuple<std::string, std::string, std::int64_t, std::int64_t>>(
           "SELECT book_id, topic, COUNT(*), SUM(correct) FROM answers WHERE user_id = ? "
           "GROUP BY book_id, topic ORDER BY book_id, MIN(id)",
           user_id)) {
    out.push_back({std::move(book), std::move(topic), attempts, correct});
  }
  return out;
}

std::optional<RetentionRow> StudyRepo::retention_item(const std::string& user_id,
                                                      const std::string& component_id) {
  const auto item = conn_.query_one<RetentionItem>(
      std::string("SELECT ") + kRetentionColumns +
          " FROM retention_items WHERE user_id = ? AND component_id = ?",
      user_id, component_id);
  if (!item) {
    return std::nullopt;
  }
  // The retention state starts empty and is filled from the raw row field by field.
  RetentionRow r{item->id, item->book_id, item->component_id, item->page_id, {}};
  // The stored count is narrowed to int.
  r.state.wrong_count = static_cast<int>(item->wrong_count);
  // A timestamp that is empty or does not parse becomes a value-initialised TimePoint rather than
  // an error.
  r.state.first_failed_at = parse_iso(item->first_failed_at).value_or(TimePoint{});
  r.state.last_failed_at = parse_iso(item->last_failed_at).value_or(TimePoint{});
  r.state.next_review_at = parse_iso(item->next_review_at).value_or(TimePoint{});
  r.state.resolved = item->resolved;
  return r;
}

void StudyRepo::save_retention_item(const std::string& user_id, const RetentionRow& r) {
  // There is one row per user and question. On conflict, id is not in the SET list, so the
  // existing row keeps its id even if r.id differs. Times are written with to_iso, the counterpart
  // of the parse_iso used when reading.
  conn_.run(
      "INSERT INTO retention_items (id, user_id, book_id, component_id, page_id, wrong_count, "
      "first_failed_at, last_failed_at, next_review_at, resolved) VALUES (?,?,?,?,?,?,?,?,?,?) "
      "ON CONFLICT (user_id, component_id) DO UPDATE SET book_id = excluded.book_id, "
      "page_id = excluded.page_id, wrong_count = excluded.wrong_count, "
      "first_failed_at = excluded.first_failed_at, last_failed_at = excluded.last_failed_at, "
      "next_review_at = excluded.next_review_at, resolved = excluded.resolved",
      r.id, user_id, r.book_id, r.component_id, r.page_id, r.state.wrong_count,
      to_iso(r.state.first_failed_at), to_iso(r.state.last_failed_at),
      to_iso(r.state.next_review_at), r.state.resolved);
}

std::vector<RetentionItem> StudyRepo::retention(const std::string& user_id, bool include_resolved) {
  // When include_resolved is true, the bound condition holds for every row; when it is false, only
  // unresolved items pass. next_review_at is sorted as text, which follows time order only while
  // all values share one ISO layout.
  return conn_.query_all<RetentionItem>(
      std::string("SELECT ") + kRetentionColumns +
          " FROM retention_items WHERE user_id = ? AND (? OR resolved = 0) "
          "ORDER BY next_review_at, id",
      user_id, include_resolved);
}

std::vector<BookmarkRow> StudyRepo::bookmarks(const std::string& user_id,
                                              const std::optional<std::string>& book_id) {
  // An empty book_id lists bookmarks in every book. Newest come first, and rowid DESC puts the
  // later insert first when two share a created_at.
  return conn_.query_all<BookmarkRow>(
      "SELECT id, book_id, page_id, created_at FROM bookmarks "
      "WHERE user_id = ?1 AND (?2 IS NULL OR book_id = ?2) ORDER BY created_at DESC, rowid DESC",
      user_id, book_id);
}

std::optional<BookmarkRow> StudyRepo::bookmark_on_page(const std::string& user_id,
                                                       const std::string& page_id) {
  // This matches on the page alone, across all of the user's books.
  return conn_.query_one<BookmarkRow>(
      "SELECT id, book_id, page_id, created_at FROM bookmarks WHERE user_id = ? AND page_id = ?",
      user_id, page_id);
}

void StudyRepo::insert_bookmark(const std::string& user_id, const BookmarkRow& b) {
  // id and created_at come from the caller, not from the database.
  conn_.run("INSERT INTO bookmarks (id, user_id, book_id, page_id, created_at) VALUES (?,?,?,?,?)",
            b.id, user_id, b.book_id, b.page_id, b.created_at);
}

bool StudyRepo::delete_bookmark(const std::string& user_id, const std::string& id) {
  // The user_id filter means an id belonging to another user deletes nothing and returns false.
  conn_.run("DELETE FROM bookmarks WHERE id = ? AND user_id = ?", id, user_id);
  return conn_.changes() > 0;
}

std::map<std::string, bool> StudyRepo::latest_answers(const std::string& user_id,
                                                      const std::string& book_id) {
  std::map<std::string, bool> out;
  for (const auto& [component, correct] : conn_.query_all<std::tuple<std::string, bool>>(
           "SELECT component_id, correct FROM answers WHERE user_id = ? AND book_id = ? "
           "ORDER BY at, id",
           user_id, book_id)) {
    // Rows arrive oldest first, so each later answer overwrites the earlier one. Example: q1
    // wrong, then right, maps to true.
    out[component] = correct;  // later rows replace earlier ones
  }
  return out;
}

std::vector<AnswerMark> StudyRepo::answer_marks(const std::string& user_id, const std::string& from,
                                                const std::string& to) {
  std::vector<AnswerMark> out;
  // An empty string switches off that bound, and both bounds are inclusive text comparisons on the
  // stored instant. Example: an empty from with a set to applies only the upper limit.
  for (auto& [component, correct] : conn_.query_all<std::tuple<std::string, bool>>(
           "SELECT component_id, correct FROM answers WHERE user_id = ?1 "
           "AND (?2 = '' OR at >= ?2) AND (?3 = '' OR at <= ?3) ORDER BY at, id",
           user_id, from, to)) {
    out.push_back({std::move(component), correct});
  }
  return out;
}

std::vector<NoteRow> StudyRepo::notes(const std::string& user_id) {
  // rowid DESC orders notes created at the same instant, newest insert first.
  return conn_.query_all<NoteRow>(std::string("SELECT ") + kNoteColumns +
                                      " FROM notes WHERE user_id = ? "
                                      "ORDER BY created_at DESC, rowid DESC",
                                  user_id);
}

std::optional<NoteRow> StudyRepo::note(const std::string& user_id, const std::string& id) {
  // A note id owned by another user gives nullopt, the same as an unknown id.
  return conn_.query_one<NoteRow>(
      std::string("SELECT ") + kNoteColumns + " FROM notes WHERE id = ? AND user_id = ?", id,
      user_id);
}

void StudyRepo::insert_note(const std::string& user_id, const NoteRow& n) {
  conn_.run(
      "INSERT INTO notes (id, user_id, book_id, page_id, text, note, color, created_at) "
      "VALUES (?,?,?,?,?,?,?,?)",
      n.id, user_id, n.book_id, n.page_id, n.text, n.note, n.color, n.created_at);
}

// Only text, note and colour change; book, page and creation time stay as stored. When no row
// matches the id and user, nothing happens and nothing is reported.
void StudyRepo::update_note(const std::string& user_id, const NoteRow& n) {
  conn_.run("UPDATE notes SET text = ?, note = ?, color = ? WHERE id = ? AND user_id = ?", n.text,
            n.note, n.color, n.id, user_id);
}

bool StudyRepo::delete_note(const std::string& user_id, const std::string& id) {
  conn_.run("DELETE FROM notes WHERE id = ? AND user_id = ?", id, user_id);
  // False when the note does not exist or belongs to another user.
  return conn_.changes() > 0;
}

}  // namespace quillara::repo
