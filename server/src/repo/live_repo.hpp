#pragma once
// Live quiz rooms, their players and their answers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace quillara::repo {

struct LiveRoomRow {
  std::string id;
  std::string tenant_id;
  std::string host_id;
  std::string title;
  std::optional<std::string> pin;  // none once ended
  std::string state;
  int current_q = 0;
  std::optional<std::string> q_started_at;
  std::string questions_json;
  std::string created_at;
  std::string active_at;
  // Changes whenever anything in the room's view does (kept up by the database).
  long long version = 0;
  static LiveRoomRow from_row(const db::Statement& st);
};

struct LivePlayerRow {
  std::string id;
  std::string room_id;
  std::string user_id;
  std::string display_name;
  int score = 0;
  std::optional<std::string> last_right_at;
  std::int64_t joined = 0;
  static LivePlayerRow from_row(const db::Statement& st);
};

struct LiveAnswerRow {
  std::string player_id;
  int q_index = 0;
  int choice = 0;
  bool correct = false;
  int points = 0;
  static LiveAnswerRow from_row(const db::Statement& st);
};

class LiveRepo {
 public:
  explicit LiveRepo(db::Connection& conn) : conn_(conn) {}

  std::optional<LiveRoomRow> room(const std::string& id);
  // The display name of a user (the host's name on the join screen).
  std::string user_name(const std::string& user_id);
  // The open room holding the code.
  std::optional<LiveRoomRow> room_by_pin(const std::string& pin);
  bool pin_taken(const std::string& pin);
  // The host's rooms, newest first.
  std::vector<LiveRoomRow> rooms_of_host(const std::string& host_id, int limit);
  void insert_room(const LiveRoomRow& r);
  // Writes the room's state, question, timing, code and activity.
  void update_room(const LiveRoomRow& r);
  // Ends every open room last active before `cutoff`, freeing its code.
  void end_idle(const std::string& cutoff);

  std::vector<LivePlayerRow> players(const std::string& room_id);
  std::optional<LivePlayerRow> player_of(const std::string& room_id, const std::string& user_id);
  void insert_player(const LivePlayerRow& p);
  // Adds the points of question `q` to the players' scores (when a question closes).
  void apply_points(const std::string& room_id, int q);

  std::optional<LiveAnswerRow> answer(const std::string& player_id, int q);
  // False when the player has already answered the question.
  bool insert_answer(const std::string& room_id, const LiveAnswerRow& a,
                     const std::string& answered_at);
  int answered(const std::string& room_id, int q);
  // How many players chose each option of question `q`.
  std::vector<int> counts(const std::string& room_id, int q, std::size_t options);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
