#pragma once
// Parents and coaches following learners: the learners followed, link requests, and a
// learner's week as their parent, coach or teacher reads it.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/study_figures.hpp"
#include "core/weekly_report.hpp"
#include "db/database.hpp"
#include "http/body.hpp"

namespace quillara::records {

struct FollowedLearner {
  std::string child_id;
  std::string display_name;

  static FollowedLearner from_row(const db::Statement& st);
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(FollowedLearner, child_id, display_name)

// A parent's ask to follow a learner, waiting for the learner.
struct LinkRequest {
  std::string guardian_id;
  std::string display_name;
  std::string created_at;

  static LinkRequest from_row(const db::Statement& st);
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(LinkRequest, guardian_id, display_name, created_at)

struct ChildLinkRequest {
  std::string child_email;  // trimmed, not empty

  static ChildLinkRequest from_body(const http::Body& body);
};

// "pending" tells nothing about the address; only a link the parent already has is named.
struct ChildLink {
  std::optional<FollowedLearner> linked;

  // A new request waits (202); an existing link is no news (200).
  bool fresh() const { return !linked; }
};

void to_json(nlohmann::json& j, const ChildLink& link);

// An answer as the weekly figures read it: its topic, whether it was right, when ("at").
struct AnswerRow {
  std::string topic;
  bool correct = false;
  std::string at;

  static AnswerRow from_row(const db::Statement& st);
};

// A learner's homework over a period.
struct Homework {
  int handed_in = 0;  // assignments handed in (once each, however many attempts)
  int awaiting = 0;   // attempts waiting for the teacher's grade
  int graded = 0;     // assignments graded
  static Homework from_row(const db::Statement& st);
};

struct WeeklyReport {
  std::string from;  // "YYYY-MM-DD"
  std::string to;
  QuestionFigures questions;
  WeekFigures week;
  int retention_open = 0;
  Homework homework;
  int streak_days = 0;
};

// Attendance is null: lessons are not recorded by this server.
void to_json(nlohmann::json& j, const WeeklyReport& r);

}  // namespace quillara::records
