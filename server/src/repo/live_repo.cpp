/*
 * Stores live quiz rooms, players and answers. The column lists are given in the order that
 * from_row reads them by index, so a list and its from_row must change together. Answers stay in
 * live_answers until apply_points folds one question's points into every player's score. end_idle
 * ends stale rooms and sets their pins to NULL, which frees those codes for pin_taken.
 */
#include "repo/live_repo.hpp"

#include <tuple>

namespace quillara::repo {

namespace {

// Positions 0 to 11 here are the indexes used by LiveRoomRow::from_row. version is read but not
// written by insert_room or update_room.
constexpr const char* kRoomColumns =
    "id, tenant_id, host_id, title, pin, state, current_q, q_started_at, questions_json, "
    "created_at, active_at, version";

constexpr const char* kPlayerColumns =
    "id, room_id, user_id, display_name, score, last_right_at, joined";

// `where` is concatenated into the SQL and `value` binds its single placeholder.
std::optional<LiveRoomRow> one_room(db::Connection& conn, const std::string& where,
                                    const std::string& value) {
  return conn.query_one<LiveRoomRow>(
      std::string("SELECT ") + kRoomColumns + " FROM live_rooms WHERE " + where, value);
}

}  // namespace

LiveRoomRow LiveRoomRow::from_row(const db::Statement& st) {
  // Indexes 4 (pin) and 7 (q_started_at) are the nullable columns, read as optional text.
  return {st.text(0),          st.text(1), st.text(2),    st.text(3),
          st.optional_text(4), st.text(5), st.integer(6), st.optional_text(7),
          st.text(8),          st.text(9), st.text(10),   st.int64(11)};
}

LivePlayerRow LivePlayerRow::from_row(const db::Statement& st) {
  return {st.text(0),    st.text(1),          st.text(2), st.text(3),
          st.integer(4), st.optional_text(5), st.int64(6)};
}

LiveAnswerRow LiveAnswerRow::from_row(const db::Statement& st) {
  // Column order matches the SELECT in answer().
  return {st.text(0), st.integer(1), st.integer(2), st.boolean(3), st.integer(4)};
}

std::optional<LiveRoomRow> LiveRepo::room(const std::string& id) {
  return one_room(conn_, "id = ?", id);
}

std::string LiveRepo::user_name(const std::string& user_id) {
  // An unknown user gives an empty name.
  return conn_.query_value<std::string>("SELECT display_name FROM users WHERE id = ?", "", user_id);
}

std::optional<LiveRoomRow> LiveRepo::room_by_pin(const std::string& pin) {
  // There is no state filter here; rooms ended by end_idle have a NULL pin and so never match.
  return one_room(conn_, "pin = ?", pin);
}

bool LiveRepo::pin_taken(const std::string& pin) {
  return conn_.query_one<int>("SELECT 1 FROM live_rooms WHERE pin = ?", pin).has_value();
}

std::vector<LiveRoomRow> LiveRepo::rooms_of_host(const std::string& host_id, int limit) {
  return conn_.query_all<LiveRoomRow>(
      std::string("SELECT ") + kRoomColumns +
          " FROM live_rooms WHERE host_id = ? ORDER BY created_at DESC, id LIMIT ?",
      host_id, limit);
}

void LiveRepo::insert_room(const LiveRoomRow& r) {
  // version is not in the column list, so it is left to the database.
  conn_.run(
      "INSERT INTO live_rooms (id, tenant_id, host_id, title, pin, state, current_q, "
      "q_started_at, questions_json, created_at, active_at) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
      r.id, r.tenant_id, r.host_id, r.title, r.pin, r.state, r.current_q, r.q_started_at,
      r.questions_json, r.created_at, r.active_at);
}

void LiveRepo::update_room(const LiveRoomRow& r) {
  conn_.run(
      "UPDATE live_rooms SET pin = ?, state = ?, current_q = ?, q_started_at = ?, active_at = ? "
      "WHERE id = ?",
      r.pin, r.state, r.current_q, r.q_started_at, r.active_at, r.id);
}

void LiveRepo::end_idle(const std::string& cutoff) {
  // Rooms already ended are skipped, so their state and pin stay as they are.
  conn_.run(
      "UPDATE live_rooms SET state = 'ended', pin = NULL WHERE state <> 'ended' AND active_at < ?",
      cutoff);
}

std::vector<LivePlayerRow> LiveRepo::players(const std::string& room_id) {
  return conn_.query_all<LivePlayerRow>(std::string("SELECT ") + kPlayerColumns +
                                            " FROM live_players WHERE room_id = ? ORDER BY joined",
                                        room_id);
}

std::optional<LivePlayerRow> LiveRepo::player_of(const std::string& room_id,
                                                 const std::string& user_id) {
  return conn_.query_one<LivePlayerRow>(std::string("SELECT ") + kPlayerColumns +
                                            " FROM live_players WHERE room_id = ? AND user_id = ?",
                                        room_id, user_id);
}

void LiveRepo::insert_player(const LivePlayerRow& p) {
  conn_.run(
      "INSERT INTO live_players (id, room_id, user_id, display_name, score, last_right_at, "
      "joined) VALUES (?,?,?,?,?,?,?)",
      p.id, p.room_id, p.user_id, p.display_name, p.score, p.last_right_at, p.joined);
}

void LiveRepo::apply_points(const std::string& room_id, int q) {
  // For each player of the room, adds the points of their answer to question ?2, or 0 when they
  // gave none. last_right_at takes answered_at of a correct answer and otherwise keeps its old
  // value. Worked example: score 300 and a correct answer worth 120 give 420. Running this twice
  // for one question adds the points twice.
  conn_.run(
      "UPDATE live_players SET "
      "score = score + COALESCE((SELECT points FROM live_answers a "
      "  WHERE a.player_id = live_players.id AND a.q_index = ?2), 0), "
      "last_right_at = COALESCE((SELECT answered_at FROM live_answers a "
      "  WHERE a.player_id = live_players.id AND a.q_index = ?2 AND a.correct = 1), "
      "  last_right_at) "
      "WHERE room_id = ?1",
      room_id, q);
}

std::optional<LiveAnswerRow> LiveRepo::answer(const std::string& player_id, int q) {
  return conn_.query_one<LiveAnswerRow>(
      "SELECT player_id, q_index, choice, correct, points FROM live_answers "
      "WHERE player_id = ? AND q_index = ?",
      player_id, q);
}

bool LiveRepo::insert_answer(const std::string& room_id, const LiveAnswerRow& a,
                             const std::string& answered_at) {
  conn_.run(
      "INSERT OR IGNORE INTO live_answers (room_id, player_id, q_index, choice, correct, "
      "points, answered_at) VALUES (?,?,?,?,?,?,?)",
      room_id, a.player_id, a.q_index, a.choice, a.correct, a.points, answered_at);
  // OR IGNORE leaves changes() at 0 when the row was not stored, which becomes the false result.
  return conn_.changes() > 0;
}

int LiveRepo::answered(const std::string& room_id, int q) {
  return conn_.query_value<int>(
      "SELECT COUNT(*) FROM live_answers WHERE room_id = ? AND q_index = ?", 0, room_id, q);
}

std::vector<int> LiveRepo::counts(const std::string& room_id, int q, std::size_t options) {
  // One slot per option, so options nobody chose stay 0.
  std::vector<int> out(options, 0);
  for (const auto& [choice, count] : conn_.query_all<std::tuple<std::size_t, int>>(
           "SELECT choice, COUNT(*) FROM live_answers WHERE room_id = ? AND q_index = ? "
           "GROUP BY choice",
           room_id, q)) {
    // Choices outside the options are dropped. Worked example: with 4 options and rows (0,3),
    // (2,5), (7,1), the result is {3,0,5,0}.
    if (choice < out.size()) {
      out[choice] = count;
    }
  }
  return out;
}

}  // namespace quillara::repo
