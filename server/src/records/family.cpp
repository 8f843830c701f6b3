/*
 * Reads rows of followed learners, link requests, answers and homework, and writes a child link
 * and the weekly report as JSON. The report flattens the question, week and homework figures into
 * one object and keeps an older field name beside the new one.
 */
#include "records/family.hpp"

#include "http/errors.hpp"

namespace quillara::records {

using nlohmann::json;

FollowedLearner FollowedLearner::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1)};
}

LinkRequest LinkRequest::from_row(const db::Statement& st) {
  return {st.text(0), st.text(1), st.text(2)};
}

ChildLinkRequest ChildLinkRequest::from_body(const http::Body& body) {
  auto email = body.trimmed_text("child_email", 254);
  if (!email || email->empty()) {
    throw http::bad_request("Field 'child_email' is required.");
  }
  // The address is only trimmed here and is not checked for its form.
  return {std::move(*email)};
}

void to_json(json& j, const ChildLink& link) {
  // Without a link the reply holds only the status, so it says nothing about the address.
  if (!link.linked) {
    j = {{"status", "pending"}};
    return;
  }
  // With a link, the learner's fields are written first and the status is added to them.
  j = *link.linked;
  j["status"] = "linked";
}

AnswerRow AnswerRow::from_row(const db::Statement& st) {
  return {st.text(0), st.boolean(1), st.text(2)};
}

Homework Homework::from_row(const db::Statement& st) {
  // Integer columns in field order: handed in, awaiting, graded.
  return {st.integer(0), st.integer(1), st.integer(2)};
}

void to_json(json& j, const WeeklyReport& r) {
  json topics = json::array();
  for (const auto& t : r.week.topics) {
    topics.push_back({{"topic", t.topic}, {"avg_score", t.avg_score}});
  }
  j = {{"from", r.from},
       {"to", r.to},
       // "attempts" is the older name of "questions_answered".
       {"attempts", r.questions.answered},
       {"questions_answered", r.questions.answered},
       {"questions_correct", r.questions.correct},
       {"mastery_avg", r.week.has_mastery ? json(r.week.mastery_avg) : json(nullptr)},
       {"retention_open", r.retention_open},
       {"homework_handed_in", r.homework.handed_in},
       {"submissions_submitted", r.homework.awaiting},
       {"submissions_graded", r.homework.graded},
       // The fields exist for schools that import lessons; nothing recorded is null, never a
       // made-up 0 of 0.
       {"attendance_present", nullptr},
       {"attendance_absent", nullptr},
       {"topics_improved", topics},
       {"active_minutes", r.week.active_minutes},
       {"active_days", r.week.active_days},
       {"streak_days", r.streak_days}};
}

}  // namespace quillara::records
