#include "repo/live_repo.hpp"

namespace quillara::repo {

namespace {

constexpr const char* kRoomColumns =
    "id, tenant_id, host_id, title, pin, state, current_q, q_started_at, questions_json, "
    "created_at, active_at, version";

LiveRoomRow room_row(const db::Statement& st) {
  LiveRoomRow r;
  r.id = st.text(0);
  r.tenant_id = st.text(1);
  r.host_id = st.text(2);
  r.title = st.text(3);
  r.pin = st.optional_text(4);
  r.state = st.text(5);
  r.current_q = st.integer(6);
  r.q_started_at = st.optional_text(7);
  r.questions_json = st.text(8);
  r.created_at = st.text(9);
  r.active_at = st.text(10);
  r.version = st.int64(11);
  return r;
}

std::optional<LiveRoomRow> one_room(db::Connection& conn, const std::string& where,
                                    const std::string& value) {
  auto st = conn.prepare(std::string("SELECT ") + kRoomColumns + " FROM live_rooms WHERE " + where);
  st->bind(1, value);
  if (!st->step()) {
    return std::nullopt;
  }
  return room_row(*st);
}

constexpr const char* kPlayerColumns =
    "id, room_id, user_id, display_name, score, last_right_at, joined";

LivePlayerRow player_row(const db::Statement& st) {
  LivePlayerRow p;
  p.id = st.text(0);
  p.room_id = st.text(1);
  p.user_id = st.text(2);
  p.display_name = st.text(3);
  p.score = st.integer(4);
  p.last_right_at = st.optional_text(5);
  p.joined = st.int64(6);
  return p;
}

}  // namespace

std::optional<LiveRoomRow> LiveRepo::room(const std::string& id) {
  return one_room(conn_, "id = ?", id);
}

std::string LiveRepo::user_name(const std::string& user_id) {
  auto st = conn_.prepare("SELECT display_name FROM users WHERE id = ?");
  st->bind(1, user_id);
  return st->step() ? st->text(0) : std::string();
}

std::optional<LiveRoomRow> LiveRepo::room_by_pin(const std::string& pin) {
  return one_room(conn_, "pin = ?", pin);
}

bool LiveRepo::pin_taken(const std::string& pin) {
  auto st = conn_.prepare("SELECT 1 FROM live_rooms WHERE pin = ?");
  st->bind(1, pin);
  return st->step();
}

std::vector<LiveRoomRow> LiveRepo::rooms_of_host(const std::string& host_id, int limit) {
  auto st = conn_.prepare(std::string("SELECT ") + kRoomColumns +
                          " FROM live_rooms WHERE host_id = ? ORDER BY created_at DESC, id "
                          "LIMIT ?");
  st->bind_all(host_id, limit);
  std::vector<LiveRoomRow> out;
  while (st->step()) {
    out.push_back(room_row(*st));
  }
  return out;
}

void LiveRepo::insert_room(const LiveRoomRow& r) {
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
  conn_.run(
      "UPDATE live_rooms SET state = 'ended', pin = NULL WHERE state <> 'ended' AND active_at < ?",
      cutoff);
}

std::vector<LivePlayerRow> LiveRepo::players(const std::string& room_id) {
  auto st = conn_.prepare(std::string("SELECT ") + kPlayerColumns +
                          " FROM live_players WHERE room_id = ? ORDER BY joined");
  st->bind(1, room_id);
  std::vector<LivePlayerRow> out;
  while (st->step()) {
    out.push_back(player_row(*st));
  }
  return out;
}

std::optional<LivePlayerRow> LiveRepo::player_of(const std::string& room_id,
                                                 const std::string& user_id) {
  auto st = conn_.prepare(std::string("SELECT ") + kPlayerColumns +
                          " FROM live_players WHERE room_id = ? AND user_id = ?");
  st->bind_all(room_id, user_id);
  if (!st->step()) {
    return std::nullopt;
  }
  return player_row(*st);
}

void LiveRepo::insert_player(const LivePlayerRow& p) {
  conn_.run(
      "INSERT INTO live_players (id, room_id, user_id, display_name, score, last_right_at, "
      "joined) VALUES (?,?,?,?,?,?,?)",
      p.id, p.room_id, p.user_id, p.display_name, p.score, p.last_right_at, p.joined);
}

void LiveRepo::apply_points(const std::string& room_id, int q) {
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
  auto st = conn_.prepare(
      "SELECT player_id, q_index, choice, correct, points FROM live_answers "
      "WHERE player_id = ? AND q_index = ?");
  st->bind_all(player_id, q);
  if (!st->step()) {
    return std::nullopt;
  }
  return LiveAnswerRow{st->text(0), st->integer(1), st->integer(2), st->boolean(3), st->integer(4)};
}

bool LiveRepo::insert_answer(const std::string& room_id, const LiveAnswerRow& a,
                             const std::string& answered_at) {
  conn_.run(
      "INSERT OR IGNORE INTO live_answers (room_id, player_id, q_index, choice, correct, "
      "points, answered_at) VALUES (?,?,?,?,?,?,?)",
      room_id, a.player_id, a.q_index, a.choice, a.correct, a.points, answered_at);
  return conn_.changes() > 0;
}

int LiveRepo::answered(const std::string& room_id, int q) {
  auto st = conn_.prepare("SELECT COUNT(*) FROM live_answers WHERE room_id = ? AND q_index = ?");
  st->bind_all(room_id, q);
  st->step();
  return st->integer(0);
}

std::vector<int> LiveRepo::counts(const std::string& room_id, int q, std::size_t options) {
  std::vector<int> out(options, 0);
  auto st = conn_.prepare(
      "SELECT choice, COUNT(*) FROM live_answers WHERE room_id = ? AND q_index = ? "
      "GROUP BY choice");
  st->bind_all(room_id, q);
  while (st->step()) {
    const auto choice = static_cast<std::size_t>(st->integer(0));
    if (choice < out.size()) {
      out[choice] = st->integer(1);
    }
  }
  return out;
}

}  // namespace quillara::repo
