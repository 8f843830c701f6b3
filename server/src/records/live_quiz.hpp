#pragma once
// Live quiz rooms: requests, replies and the stored questions.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/live_rules.hpp"
#include "http/body.hpp"

namespace quillara::records {

// A question as the host sends it and as the room keeps it.
struct LiveQuestion {
  std::string stem;
  std::vector<std::string> options;
  long long correct = 0;  // index into options
  long long seconds = 0;  // time to answer
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(LiveQuestion, stem, options, correct, seconds)

// POST /live-quiz: the title and questions, each text trimmed and within the shared limits.
struct LiveQuizCreate {
  std::string title;
  std::vector<LiveQuestion> questions;
  static LiveQuizCreate from_body(const http::Body& body);
};

// POST /live-quiz/join.
struct LiveJoin {
  std::string pin;
  std::string display_name;  // trimmed, within the shared limit
  static LiveJoin from_body(const http::Body& body);
};

// POST /live-quiz/{id}/advance.
struct LiveAdvance {
  live::Action action = live::Action::kStart;
  static LiveAdvance from_body(const http::Body& body);
};

// POST /live-quiz/{id}/answer.
struct LiveAnswer {
  long long q_index = 0;
  long long choice = 0;
  static LiveAnswer from_body(const http::Body& body);
};

// One of the host's rooms as their history lists it.
struct LiveHistoryEntry {
  std::string id;
  std::string title;
  std::string created_at;
  std::string state;
  std::size_t player_count = 0;
  nlohmann::json questions;             // as stored
  std::optional<std::string> top_name;  // the best player, once anybody joined
  int top_score = 0;
};
void to_json(nlohmann::json& j, const LiveHistoryEntry& e);

}  // namespace quillara::records
