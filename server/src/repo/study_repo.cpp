#include "repo/study_repo.hpp"

namespace quillara::repo {

using nlohmann::json;

namespace {
json parse_or(const std::string& text, const json& fallback) {
  auto v = json::parse(text, nullptr, false);
  return v.is_discarded() ? fallback : v;
}
}  // namespace

json StudyRepo::enrollments(const std::string& user_id) {
  auto st = conn_.prepare(
      "SELECT e.book_id, b.title_json, b.cover_url, "
      "(SELECT COUNT(*) FROM chapters c WHERE c.book_id = b.id), e.tenant_id, e.created_at "
      "FROM enrollments e JOIN books b ON b.id = e.book_id "
      "WHERE e.user_id = ? AND b.status IN ('published', 'archived') ORDER BY e.created_at, "
      "e.book_id");
  st->bind(1, user_id);
  json out = json::array();
  while (st->step()) {
    out.push_back({{"book_id", st->text(0)},
                   {"book_title", parse_or(st->text(1), "")},
                   {"cover_url", st->optional_text(2).value_or("")},
                   {"chapter_count", st->int64(3)},
                   {"tenant_id", st->is_null(4) ? json(nullptr) : json(st->text(4))},
                   {"enrolled_at", st->text(5)}});
  }
  return out;
}

void StudyRepo::enroll(const std::string& user_id, const std::string& book_id,
                       const std::optional<std::string>& tenant_id, const std::string& now) {
  conn_.run(
      "INSERT OR IGNORE INTO enrollments (user_id, book_id, tenant_id, created_at) "
      "VALUES (?,?,?,?)",
      user_id, book_id, tenant_id, now);
}

std::int64_t StudyRepo::insert_answer(const AnswerInsert& a) {
  conn_.run(
      "INSERT INTO answers (user_id, book_id, component_id, correct, chosen_index, topic, at) "
      "VALUES (?,?,?,?,?,?,?)",
      a.user_id, a.book_id, a.component_id, a.correct, a.chosen_index, a.topic, a.at);
  return conn_.last_insert_rowid();
}

json StudyRepo::answers(const std::string& user_id, const std::optional<std::string>& book_id) {
  auto st = conn_.prepare(
      "SELECT id, book_id, component_id, correct, chosen_index, topic, at FROM answers "
      "WHERE user_id = ?1 AND (?2 IS NULL OR book_id = ?2) ORDER BY at, id");
  st->bind(1, user_id).bind(2, book_id);
  json out = json::array();
  while (st->step()) {
    json a = {{"id", std::to_string(st->int64(0))},
              {"book_id", st->text(1)},
              {"component_id", st->text(2)},
              {"correct", st->boolean(3)},
              {"topic", st->text(5)},
              {"at", st->text(6)}};
    if (!st->is_null(4)) {
      a["chosen"] = {{"index", st->int64(4)}};
    }
    out.push_back(std::move(a));
  }
  return out;
}

bool StudyRepo::answered_right(const std::string& user_id, const std::string& component_id) {
  auto st = conn_.prepare(
      "SELECT 1 FROM answers WHERE user_id = ? AND component_id = ? AND correct = 1 LIMIT 1");
  st->bind(1, user_id).bind(2, component_id);
  return st->step();
}

std::map<std::string, AnswerHistory> StudyRepo::answer_history(
    const std::string& user_id, const std::vector<std::string>& ids) {
  auto st = conn_.prepare(
      "SELECT component_id, correct FROM answers WHERE user_id = ?1 "
      "AND component_id IN (SELECT value FROM json_each(?2)) GROUP BY component_id, correct");
  st->bind(1, user_id).bind(2, json(ids).dump());
  std::map<std::string, AnswerHistory> out;
  while (st->step()) {
    auto& entry = out[st->text(0)];
    (st->boolean(1) ? entry.right : entry.wrong) = true;
  }
  return out;
}

bool StudyRepo::insert_perfect_unit(const std::string& user_id, const std::string& book_id,
                                    const std::string& chapter_id, const std::string& at) {
  conn_.run(
      "INSERT OR IGNORE INTO perfect_units (user_id, book_id, chapter_id, at) VALUES (?,?,?,?)",
      user_id, book_id, chapter_id, at);
  return conn_.changes() > 0;
}

json StudyRepo::perfect_units(const std::string& user_id) {
  auto st = conn_.prepare(
      "SELECT book_id, chapter_id, at FROM perfect_units WHERE user_id = ? ORDER BY at, "
      "chapter_id");
  st->bind(1, user_id);
  json out = json::array();
  while (st->step()) {
    out.push_back({{"book_id", st->text(0)}, {"chapter_id", st->text(1)}, {"at", st->text(2)}});
  }
  return out;
}

json StudyRepo::mastery(const std::string& user_id) {
  auto st = conn_.prepare(
      "SELECT book_id, topic, COUNT(*), SUM(correct) FROM answers WHERE user_id = ? "
      "GROUP BY book_id, topic ORDER BY book_id, MIN(id)");
  st->bind(1, user_id);
  json out = json::array();
  while (st->step()) {
    const auto attempts = st->int64(2);
    const auto correct = st->int64(3);
    out.push_back(
        {{"book_id", st->text(0)},
         {"topic", st->text(1)},
         {"attempts", attempts},
         {"correct", correct},
         {"score", attempts ? static_cast<double>(correct) / static_cast<double>(attempts) : 0.0}});
  }
  return out;
}

std::optional<RetentionRow> StudyRepo::retention_item(const std::string& user_id,
                                                      const std::string& component_id) {
  auto st = conn_.prepare(
      "SELECT id, book_id, component_id, page_id, wrong_count, first_failed_at, last_failed_at, "
      "next_review_at, resolved FROM retention_items WHERE user_id = ? AND component_id = ?");
  st->bind(1, user_id).bind(2, component_id);
  if (!st->step()) {
    return std::nullopt;
  }
  RetentionRow r;
  r.id = st->text(0);
  r.book_id = st->text(1);
  r.component_id = st->text(2);
  r.page_id = st->optional_text(3);
  r.state.wrong_count = st->integer(4);
  r.state.first_failed_at = parse_iso(st->text(5)).value_or(TimePoint{});
  r.state.last_failed_at = parse_iso(st->text(6)).value_or(TimePoint{});
  r.state.next_review_at = parse_iso(st->text(7)).value_or(TimePoint{});
  r.state.resolved = st->boolean(8);
  return r;
}

void StudyRepo::save_retention_item(const std::string& user_id, const RetentionRow& r) {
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

json retention_json(const RetentionRow& r) {
  return {{"id", r.id},
          {"question_id", r.component_id},
          {"book_id", r.book_id},
          {"page_id", r.page_id ? json(*r.page_id) : json(nullptr)},
          {"wrong_count", r.state.wrong_count},
          {"first_failed_at", to_iso(r.state.first_failed_at)},
          {"last_failed_at", to_iso(r.state.last_failed_at)},
          {"next_review_at", to_iso(r.state.next_review_at)},
          {"resolved", r.state.resolved}};
}

json StudyRepo::retention(const std::string& user_id, bool include_resolved) {
  auto st = conn_.prepare(
      "SELECT id, book_id, component_id, page_id, wrong_count, first_failed_at, last_failed_at, "
      "next_review_at, resolved FROM retention_items WHERE user_id = ? AND (? OR resolved = 0) "
      "ORDER BY next_review_at, id");
  st->bind(1, user_id).bind(2, include_resolved);
  json out = json::array();
  while (st->step()) {
    out.push_back({{"id", st->text(0)},
                   {"question_id", st->text(2)},
                   {"book_id", st->text(1)},
                   {"page_id", st->is_null(3) ? json(nullptr) : json(st->text(3))},
                   {"wrong_count", st->int64(4)},
                   {"first_failed_at", st->text(5)},
                   {"last_failed_at", st->text(6)},
                   {"next_review_at", st->text(7)},
                   {"resolved", st->boolean(8)}});
  }
  return out;
}

namespace {
BookmarkRow bookmark_row(const db::Statement& st) {
  return {st.text(0), st.text(1), st.text(2), st.text(3)};
}
}  // namespace

std::vector<BookmarkRow> StudyRepo::bookmarks(const std::string& user_id,
                                              const std::optional<std::string>& book_id) {
  auto st = conn_.prepare(
      "SELECT id, book_id, page_id, created_at FROM bookmarks "
      "WHERE user_id = ?1 AND (?2 IS NULL OR book_id = ?2) ORDER BY created_at DESC, rowid DESC");
  st->bind(1, user_id).bind(2, book_id);
  std::vector<BookmarkRow> out;
  while (st->step()) {
    out.push_back(bookmark_row(*st));
  }
  return out;
}

std::optional<BookmarkRow> StudyRepo::bookmark_on_page(const std::string& user_id,
                                                       const std::string& page_id) {
  auto st = conn_.prepare(
      "SELECT id, book_id, page_id, created_at FROM bookmarks WHERE user_id = ? AND page_id = ?");
  st->bind(1, user_id).bind(2, page_id);
  if (!st->step()) {
    return std::nullopt;
  }
  return bookmark_row(*st);
}

void StudyRepo::insert_bookmark(const std::string& user_id, const BookmarkRow& b) {
  conn_.run("INSERT INTO bookmarks (id, user_id, book_id, page_id, created_at) VALUES (?,?,?,?,?)",
            b.id, user_id, b.book_id, b.page_id, b.created_at);
}

bool StudyRepo::delete_bookmark(const std::string& user_id, const std::string& id) {
  conn_.run("DELETE FROM bookmarks WHERE id = ? AND user_id = ?", id, user_id);
  return conn_.changes() > 0;
}

std::map<std::string, bool> StudyRepo::latest_answers(const std::string& user_id,
                                                      const std::string& book_id) {
  auto st = conn_.prepare(
      "SELECT component_id, correct FROM answers WHERE user_id = ? AND book_id = ? "
      "ORDER BY at, id");
  st->bind(1, user_id).bind(2, book_id);
  std::map<std::string, bool> out;
  while (st->step()) {
    out[st->text(0)] = st->boolean(1);  // later rows replace earlier ones
  }
  return out;
}

namespace {
constexpr const char* kNoteColumns = "id, book_id, page_id, text, note, color, created_at";

NoteRow note_row(const db::Statement& st) {
  return {st.text(0),          st.text(1), st.text(2), st.text(3),
          st.optional_text(4), st.text(5), st.text(6)};
}
}  // namespace

std::vector<NoteRow> StudyRepo::notes(const std::string& user_id) {
  auto st = conn_.prepare(std::string("SELECT ") + kNoteColumns +
                          " FROM notes WHERE user_id = ? ORDER BY created_at DESC, rowid DESC");
  st->bind(1, user_id);
  std::vector<NoteRow> out;
  while (st->step()) {
    out.push_back(note_row(*st));
  }
  return out;
}

std::optional<NoteRow> StudyRepo::note(const std::string& user_id, const std::string& id) {
  auto st = conn_.prepare(std::string("SELECT ") + kNoteColumns +
                          " FROM notes WHERE id = ? AND user_id = ?");
  st->bind(1, id).bind(2, user_id);
  if (!st->step()) {
    return std::nullopt;
  }
  return note_row(*st);
}

void StudyRepo::insert_note(const std::string& user_id, const NoteRow& n) {
  conn_.run(
      "INSERT INTO notes (id, user_id, book_id, page_id, text, note, color, created_at) "
      "VALUES (?,?,?,?,?,?,?,?)",
      n.id, user_id, n.book_id, n.page_id, n.text, n.note, n.color, n.created_at);
}

void StudyRepo::update_note(const std::string& user_id, const NoteRow& n) {
  conn_.run("UPDATE notes SET text = ?, note = ?, color = ? WHERE id = ? AND user_id = ?", n.text,
            n.note, n.color, n.id, user_id);
}

bool StudyRepo::delete_note(const std::string& user_id, const std::string& id) {
  conn_.run("DELETE FROM notes WHERE id = ? AND user_id = ?", id, user_id);
  return conn_.changes() > 0;
}

json note_json(const NoteRow& row) {
  return {{"id", row.id},
          {"book_id", row.book_id},
          {"page_id", row.page_id},
          {"text", row.text},
          {"note", row.note ? json(*row.note) : json(nullptr)},
          {"color", row.color},
          {"created_at", row.created_at}};
}

json bookmark_json(const BookmarkRow& row) {
  return {{"id", row.id},
          {"book_id", row.book_id},
          {"page_id", row.page_id},
          {"created_at", row.created_at}};
}

}  // namespace quillara::repo
