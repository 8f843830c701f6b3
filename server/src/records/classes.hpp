#pragma once
// Teachers' classes: requests, replies and the rows they are read from.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/class_figures.hpp"
#include "core/study_figures.hpp"
#include "http/body.hpp"

namespace quillara::db {
class Statement;
}

namespace quillara::records {

// POST /classes.
struct ClassCreate {
  std::string name;
  std::optional<std::string> grade;      // none when left out or blank
  std::optional<std::string> tenant_id;  // the school; left out, the teacher's only one
  static ClassCreate from_body(const http::Body& body);
};

// POST /classes/{id}/members. An entry that is no text is kept as an empty id, which no
// learner has.
struct MembersAdd {
  std::vector<std::string> learner_ids;
  static MembersAdd from_body(const http::Body& body);
};

struct ClassRow {
  std::string id;
  std::string tenant_id;
  std::string teacher_id;
  std::string name;
  std::optional<std::string> grade;
  std::string created_at;
  int member_count = 0;
  static ClassRow from_row(const db::Statement& st);
};
void to_json(nlohmann::json& j, const ClassRow& c);

struct PersonRef {
  std::string id;
  std::string display_name;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PersonRef, id, display_name)

struct ClassStats {
  std::string class_id;
  int learner_count = 0;
  long long answered = 0;
  long long correct = 0;
  std::optional<double> avg_mastery;
  int pending_submissions = 0;
};
void to_json(nlohmann::json& j, const ClassStats& s);

// One learner's line of a class's progress.
struct LearnerProgress {
  std::string learner_id;
  std::string display_name;
  QuestionFigures questions;
  LearnerFigures figures;
  int open_reviews = 0;
};
void to_json(nlohmann::json& j, const LearnerProgress& p);

}  // namespace quillara::records

namespace quillara {
void to_json(nlohmann::json& j, const WeakTopic& t);
}  // namespace quillara
