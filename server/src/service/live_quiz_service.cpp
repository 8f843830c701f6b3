/*
 * Runs live classroom quizzes. Teachers host rooms found by a random join code, players join with
 * that code, the host steps the room through its states, and players answer the current question
 * against a timer. Every call takes a pooled connection and, when it writes, one transaction;
 * rooms idle past live::kIdleLimit are ended along the way. What callers see is built by view from
 * a SharedView cached per room and version under views_mutex_, so repeated polls of an unchanged
 * room only add the caller's own part. Wrong join codes are limited per user and per address
 * before any lookup.
 */
#include "service/live_quiz_service.hpp"

#include <sodium.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "core/access.hpp"
#include "core/ids.hpp"
#include "core/live_rules.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/live_repo.hpp"

namespace quillara::service {

using nlohmann::json;
using std::chrono::milliseconds;

namespace {

constexpr int kHistoryRooms = 20;

http::ApiError too_late(const std::string& message) { return {409, "conflict", message}; }

json questions_of(const repo::LiveRoomRow& room) {
  // The stored questions are parsed without exceptions. Text that is not a JSON array yields an
  // empty list, so such a room has no questions.
  auto list = json::parse(room.questions_json, nullptr, false);
  return list.is_array() ? list : json::array();
}

bool is_ended(const repo::LiveRoomRow& room) { return room.state == "ended"; }

// Ends an open room that has been idle too long; true when it did.
bool end_if_idle(repo::LiveRepo& rooms, repo::LiveRoomRow& room, TimePoint now) {
  const auto active = parse_iso(room.active_at);
  // A room whose active_at does not parse is never ended here.
  if (is_ended(room) || !active || now - *active < live::kIdleLimit) {
    return false;
  }
  room.state = "ended";
  room.pin.reset();
  rooms.update_room(room);
  return true;
}

std::vector<repo::LivePlayerRow> ranked_players(repo::LiveRepo& rooms, const std::string& id) {
  auto rows = rooms.players(id);
  std::vector<live::Standing> standings;
  standings.reserve(rows.size());
  for (const auto& p : rows) {
    standings.push_back({p.id, p.score, p.last_right_at, p.joined});
  }
  // The result follows the order live::rank leaves the standings in. Rows are moved out of a map
  // keyed by player id, and at() throws for a standing with no row.
  live::rank(standings);
  std::map<std::string, repo::LivePlayerRow> by_id;
  for (auto& p : rows) {
    by_id.emplace(p.id, std::move(p));
  }
  std::vector<repo::LivePlayerRow> out;
  out.reserve(standings.size());
  for (const auto& s : standings) {
    out.push_back(std::move(by_id.at(s.player_id)));
  }
  return out;
}

}  // namespace

// What every viewer of one version of a room shares: built once per version, so a poll only
// adds the caller's own part.
struct LiveQuizService::SharedView {
  long long version = 0;
  json base;       // the room without the caller's part
  json players;    // every player, best first
  json questions;  // with their answers; for the host only
  // Keyed by user id, each entry holds the 1-based rank and a pointer into ranked. The pointers
  // stay valid because ranked is filled before by_user and is not changed afterwards.
  std::unordered_map<std::string, std::pair<int, const repo::LivePlayerRow*>> by_user;
  std::vector<repo::LivePlayerRow> ranked;
};

std::shared_ptr<const LiveQuizService::SharedView> LiveQuizService::build_shared(
    repo::LiveRepo& rooms, const repo::LiveRoomRow& room) {
  auto v = std::make_shared<SharedView>();
  v->version = room.version;
  v->questions = questions_of(room);
  v->ranked = ranked_players(rooms, room.id);
  // answered stays 0 in the shared base; view fills it in fresh on each call while a question is
  // shown.
  v->base = {{"id", room.id},
             {"title", room.title},
             {"pin", room.pin.value_or("")},
             {"state", room.state},
             {"host_name", rooms.user_name(room.host_id)},
             {"question_count", v->questions.size()},
             {"current_q", room.current_q},
             {"answered", 0},
             {"player_count", v->ranked.size()},
             {"created_at", room.created_at}};
  v->players = json::array();
  int rank = 0;
  for (const auto& p : v->ranked) {
    v->players.push_back(
        {{"player_id", p.user_id}, {"display_name", p.display_name}, {"score", p.score}});
    v->by_user.emplace(p.user_id, std::make_pair(++rank, &p));
  }
  if (room.q_started_at) {
    v->base["q_started_at"] = *room.q_started_at;
  }
  // A negative current_q converts to a huge size, so the bounds check rejects it too; any index
  // out of range just leaves the view without a question.
  const auto q = static_cast<std::size_t>(room.current_q);
  if ((room.state == "question" || room.state == "reveal") && q < v->questions.size()) {
    const auto& stored = v->questions[q];
    json question = {{"index", room.current_q},
                     {"stem", stored["stem"]},
                     {"options", stored["options"]},
                     {"seconds", stored["seconds"]}};
    // The correct option and the per-option counts are added only in reveal, so a question that is
    // still open shows neither.
    if (room.state == "reveal") {
      question["correct"] = stored["correct"];
      question["counts"] = rooms.counts(room.id, room.current_q, stored["options"].size());
    }
    v->base["question"] = std::move(question);
  }
  return v;
}

std::shared_ptr<const LiveQuizService::SharedView> LiveQuizService::shared_view(
    repo::LiveRepo& rooms, const repo::LiveRoomRow& room) {
  const std::lock_guard lock(views_mutex_);
  auto& slot = views_[room.id];
  if (!slot || slot->version != room.version) {
    // The cache is bounded by dropping everything once it holds more than kCachedRooms rooms. The
    // entry is then reassigned through views_ rather than slot, because clear() invalidates that
    // reference.
    if (views_.size() > kCachedRooms) {
      views_.clear();
    }
    auto built = build_shared(rooms, room);
    views_[room.id] = built;
    return built;
  }
  return slot;
}

// The room as `viewer` may see it. The host gets every player and the questions with their
// answers; a player gets the top of the ranking and their own rank. Nobody gets the current
// question's answer or the choices made before it is revealed.
json LiveQuizService::view(repo::LiveRepo& rooms, const repo::LiveRoomRow& room,
                           const std::string& viewer, TimePoint now) {
  // Holding the shared_ptr keeps this version alive even if another call replaces or clears the
  // cache entry in the meantime.
  const auto keep = shared_view(rooms, room);
  const auto& shared = *keep;
  const bool host = room.host_id == viewer;
  json out = shared.base;
  out["is_host"] = host;
  out["server_now"] = to_iso(now);
  if (out.contains("question")) {
    // The answered count is read from the database on each call, not taken from the cached view.
    out["answered"] = rooms.answered(room.id, room.current_q);
  }
  if (host) {
    out["players"] = shared.players;
    out["questions"] = shared.questions;
    return out;
  }
  // Players see only the first kPlayersShown entries of the ranking, or all of them when there are
  // fewer.
  const auto top_end = shared.players.size() < kPlayersShown
                           ? shared.players.end()
                           : shared.players.begin() + kPlayersShown;
  out["players"] = json(shared.players.begin(), top_end);
  const auto found = shared.by_user.find(viewer);
  if (found == shared.by_user.end()) {
    return out;
  }
  const auto& [rank, me] = found->second;
  json mine = {{"choice", nullptr}, {"points", 0}, {"score", me->score}, {"rank", rank}};
  // A player's own choice shows while the question is open, but whether it was right and its
  // points show only from reveal.
  if (room.state == "question" || room.state == "reveal") {
    if (const auto a = rooms.answer(me->id, room.current_q)) {
      mine["choice"] = a->choice;
      if (room.state == "reveal") {
        mine["correct"] = a->correct;
        mine["points"] = a->points;
      }
    }
  }
  out["me"] = std::move(mine);
  return out;
}

namespace {

// The room, for its host or one of its players (404 / 403 otherwise).
repo::LiveRoomRow room_for(repo::LiveRepo& rooms, const std::string& id, const Principal& who) {
  // A malformed id is never looked up and gets the same 404 as an unknown one.
  auto room = is_identifier(id) ? rooms.room(id) : std::nullopt;
  if (!room) {
    throw http::not_found("No such live quiz.");
  }
  if (room->host_id != who.user_id && !rooms.player_of(room->id, who.user_id)) {
    throw http::forbidden("Only the host and the players see this live quiz.");
  }
  return *room;
}

// Every join code equally likely (a remainder of random bytes is not).
std::uint32_t random_number() { return randombytes_uniform(live::code_count()); }

}  // namespace

// A named school must be one the caller teaches in. Otherwise the first membership as teacher or
// school administrator decides, in membership order.
std::string hosting_school(const Principal& who, const std::optional<std::string>& named) {
  if (named) {
    if (!teaches_in(who.memberships, *named)) {
      throw http::forbidden("You do not teach in this school.");
    }
    return *named;
  }
  for (const auto& m : who.memberships) {
    if (m.role == Role::kTeacher || m.role == Role::kSchoolAdmin) {
      return m.tenant_id;
    }
  }
  throw http::forbidden("Only teachers can host a live quiz.");
}

json LiveQuizService::create(const Principal& who, const records::LiveQuizCreate& request,
                             const std::optional<std::string>& school) {
  const auto tenant = hosting_school(who, school);
  const auto now = clock_.now();
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::LiveRepo rooms(*conn);
  // Rooms idle since before now minus kIdleLimit are ended in the same transaction before a code
  // is chosen.
  rooms.end_idle(to_iso(now - live::kIdleLimit));
  const auto pin =
      live::new_code(random_number, [&rooms](const std::string& p) { return rooms.pin_taken(p); });
  if (pin.empty()) {
    throw http::ApiError(503, "busy", "No free room code; try again in a moment.");
  }
  repo::LiveRoomRow room;
  room.id = ids::make(ids::kLiveRoom);
  room.tenant_id = tenant;
  room.host_id = who.user_id;
  room.title = request.title;
  room.pin = pin;
  room.state = "lobby";
  room.questions_json = json(request.questions).dump();
  room.created_at = to_iso(now);
  room.active_at = room.created_at;
  rooms.insert_room(room);
  // The view is built before the commit on the same connection, so it includes the new room row.
  auto out = view(rooms, room, who.user_id, now);
  tx.commit();
  return out;
}

std::vector<records::LiveHistoryEntry> LiveQuizService::mine(const Principal& who) {
  auto conn = db_.acquire();
  repo::LiveRepo rooms(*conn);
  std::vector<records::LiveHistoryEntry> out;
  for (const auto& room : rooms.rooms_of_host(who.user_id, kHistoryRooms)) {
    const auto players = ranked_players(rooms, room.id);
    // top_name stays empty and top_score stays 0 for a room nobody joined.
    records::LiveHistoryEntry entry{room.id,        room.title,         room.created_at, room.state,
                                    players.size(), questions_of(room), std::nullopt,    0};
    if (!players.empty()) {
      entry.top_name = players.front().display_name;
      entry.top_score = players.front().score;
    }
    out.push_back(std::move(entry));
  }
  return out;
}

json LiveQuizService::join(const Principal& who, const records::LiveJoin& request,
                           const std::string& address) {
  const std::string user_key = "user:" + who.user_id;
  const std::string address_key = "address:" + address;
  const auto too_many = [] {
    return http::bad_request("Too many attempts with wrong codes; wait a minute.");
  };
  // Each attempt counts before the code is looked up, in one step with the check, so parallel
  // guesses cannot pass the limit together; a right code takes its count back. The address
  // has a larger total of its own and refuses only wrong codes: a class behind one school
  // address still joins with the right code whatever others there mistyped.
  if (!guesses_.try_record(user_key)) {
    throw too_many();
  }
  // address_counted also decides, below, whether the address count is given back and whether a
  // wrong code is refused as too many attempts.
  const bool address_counted = address_guesses_.try_record(address_key);

  const auto now = clock_.now();
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::LiveRepo rooms(*conn);
  rooms.end_idle(to_iso(now - live::kIdleLimit));
  auto room = rooms.room_by_pin(request.pin);
  if (!room) {
    // Committing before throwing keeps the idle rooms that were just ended.
    tx.commit();
    if (!address_counted) {
      throw too_many();
    }
    throw http::not_found("No open quiz with this code.");
  }
  guesses_.undo(user_key);
  if (address_counted) {
    address_guesses_.undo(address_key);
  }
  if (room->host_id == who.user_id) {
    throw http::ApiError(409, "own_quiz", "You host this quiz; you cannot also play in it.");
  }
  if (!rooms.player_of(room->id, who.user_id)) {
    if (room->state != "lobby") {
      throw http::ApiError(409, "quiz_started",
                           "This quiz has already started; new players can no longer join.");
    }
    const auto players = rooms.players(room->id);
    std::set<std::string> taken;
    for (const auto& p : players) {
      taken.insert(p.display_name);
    }
    repo::LivePlayerRow player;
    player.id = ids::make(ids::kLivePlayer);
    player.room_id = room->id;
    player.user_id = who.user_id;
    player.display_name = live::unique_name(request.display_name, taken);
    // joined is the 1-based join order, one past the players already in the room, and it goes into
    // the standings used for ranking.
    player.joined = static_cast<std::int64_t>(players.size()) + 1;
    rooms.insert_player(player);
    // Joining counts as activity and moves active_at forward, so the room is not ended as idle.
    room->active_at = to_iso(now);
    rooms.update_room(*room);
  }
  // Read back for the version the database gave the change.
  auto out = view(rooms, rooms.room(room->id).value_or(*room), who.user_id, now);
  tx.commit();
  return out;
}

json LiveQuizService::get(const Principal& who, const std::string& id) {
  const auto now = clock_.now();
  auto conn = db_.acquire();
  repo::LiveRepo rooms(*conn);
  auto room = room_for(rooms, id, who);
  if (!is_ended(room)) {
    const auto active = parse_iso(room.active_at);
    if (active && now - *active >= live::kIdleLimit) {
      // The room is ended only when the first read suggests it is idle. It is re-read inside the
      // transaction, so the state checked includes any change made by another call meanwhile, and
      // it is read again after ending to pick up the version the write gave it.
      db::Transaction tx(*conn);
      room = rooms.room(id).value_or(room);
      end_if_idle(rooms, room, now);
      room = rooms.room(id).value_or(room);
      tx.commit();
    }
  }
  return view(rooms, room, who.user_id, now);
}

json LiveQuizService::advance(const Principal& who, const std::string& id,
                              const records::LiveAdvance& request) {
  const auto now = clock_.now();
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::LiveRepo rooms(*conn);
  auto room = room_for(rooms, id, who);
  if (room.host_id != who.user_id) {
    throw http::forbidden("Only the host runs the quiz.");
  }
  // An idle room is ended first, so live::advance then decides the step from the ended state.
  end_if_idle(rooms, room, now);
  // A state name that does not parse is treated as ended.
  const auto from = live::parse_state(room.state).value_or(live::State::kEnded);
  const auto count = static_cast<int>(questions_of(room).size());
  const auto step = live::advance(from, request.action, room.current_q, count,
                                  static_cast<int>(rooms.players(room.id).size()));
  if (!step.to) {
    throw too_late("This step does not fit the quiz's state (" + room.state + ").");
  }
  // When step.same is set, nothing is written and only the view is returned.
  if (!step.same) {
    // Leaving a question applies its points before the state changes, so each question is scored
    // on the way out of the question state.
    if (from == live::State::kQuestion) {
      rooms.apply_points(room.id, room.current_q);
    }
    if (*step.to == live::State::kQuestion) {
      // Entering a question restarts its timer, from which answer measures the time left.
      room.q_started_at = to_iso(now);
    }
    if (*step.to == live::State::kEnded) {
      room.pin.reset();
    }
    room.state = live::state_name(*step.to);
    room.current_q = step.question;
    room.active_at = to_iso(now);
    rooms.update_room(room);
  }
  // Read back for the version the database gave the changes (an idle room may have ended too).
  room = rooms.room(room.id).value_or(room);
  auto out = view(rooms, room, who.user_id, now);
  tx.commit();
  return out;
}

void LiveQuizService::answer(const Principal& who, const std::string& id,
                             const records::LiveAnswer& request) {
  const auto q_index = request.q_index;
  const auto choice = request.choice;
  const auto now = clock_.now();
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::LiveRepo rooms(*conn);
  const auto room = room_for(rooms, id, who);
  const auto player = rooms.player_of(room.id, who.user_id);
  if (!player) {
    throw http::forbidden("Only the players answer.");
  }
  if (room.state != "question" || q_index != room.current_q) {
    throw too_late("This question is closed.");
  }
  const auto questions = questions_of(room);
  const auto& stored = questions.at(static_cast<std::size_t>(room.current_q));
  if (choice < 0 || choice >= static_cast<long long>(stored["options"].size())) {
    throw http::bad_request("choice must be the index of one of the options.");
  }
  const auto started = parse_iso(room.q_started_at.value_or(""));
  const milliseconds allowed(stored["seconds"].get<long long>() * 1000);
  // Time left is the start plus the question's seconds minus now. Started at t with 20 seconds
  // allowed, a call at t+5 s gives 15000 ms, while a call at t+21 s gives a negative value and is
  // refused. Without a recorded start, the time left counts as 0 ms.
  const auto left = started ? std::chrono::duration_cast<milliseconds>(*started + allowed - now)
                            : milliseconds(0);
  if (left.count() < 0) {
    throw too_late("Time is up for this question.");
  }
  const bool correct = choice == stored["correct"].get<long long>();
  // Points come from live::points_for, given whether the answer is correct and the time left out
  // of the time allowed.
  const repo::LiveAnswerRow row{player->id, room.current_q, static_cast<int>(choice), correct,
                                live::points_for(correct, left, allowed)};
  // A false result from insert_answer is reported as an answer already given.
  if (!rooms.insert_answer(room.id, row, to_iso(now))) {
    throw too_late("You have already answered this question.");
  }
  tx.commit();
}

}  // namespace quillara::service
