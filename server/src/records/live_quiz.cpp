/*
 * Turns live-quiz request bodies into checked records and writes a host's past room as JSON.
 * Creating a quiz checks the title, then the question list, then each question through
 * checked_question, which checks options, the correct index, seconds and the stem in that order.
 * Every refusal throws http::bad_request with a readable message, so the first failing field is
 * the one reported. Join, advance and answer bodies lean on http::Body's readers and the live::
 * parsers.
 */
#include "records/live_quiz.hpp"

#include "core/text.hpp"
#include "http/errors.hpp"

namespace quillara::records {

using nlohmann::json;

namespace {

// Inclusive bounds for messages, e.g. range(1, 80) gives "1 to 80".
std::string range(std::size_t low, std::size_t high) {
  return std::to_string(low) + " to " + std::to_string(high);
}

// The text is trimmed before its length is measured, so "   " becomes empty and is refused like a
// missing field; the trimmed text is what gets stored.
std::string checked_text(const json& v, const std::string& what, std::size_t max) {
  if (!v.is_string()) {
    throw http::bad_request(what + " must be a text.");
  }
  auto text = trim(v.get<std::string>());
  if (text.empty() || text_length(text) > max) {
    throw http::bad_request(what + " must have " + range(1, max) + " characters.");
  }
  return text;
}

LiveQuestion checked_question(const json& q) {
  const auto& limits = live::limits();
  if (!q.is_object()) {
    throw http::bad_request("Each question must be an object.");
  }
  // A missing "options" yields null, which is not an array, so it gets the same count message as a
  // wrong number of options.
  const auto& options = q.contains("options") ? q["options"] : json();
  if (!options.is_array() || options.size() < limits.options_min ||
      options.size() > limits.options_max) {
    throw http::bad_request("A question needs " + range(limits.options_min, limits.options_max) +
                            " options.");
  }
  LiveQuestion out;
  // Options are checked in order, and the first bad one throws.
  for (const auto& o : options) {
    out.options.push_back(checked_text(o, "An option", limits.option_max));
  }
  // The bound comes from the options already accepted: with 3 options, 0 to 2 pass while 3 and any
  // negative are refused.
  const auto correct = q.value("correct", json());
  if (!correct.is_number_integer() || correct.get<long long>() < 0 ||
      correct.get<long long>() >= static_cast<long long>(out.options.size())) {
    throw http::bad_request("correct must be the index of one of the options.");
  }
  const auto seconds = q.value("seconds", json());
  // Both bounds are inclusive, and a fractional number such as 10.5 is refused as not an integer.
  if (!seconds.is_number_integer() || seconds.get<long long>() < limits.seconds_min ||
      seconds.get<long long>() > limits.seconds_max) {
    throw http::bad_request("seconds must be a whole number from " +
                            std::to_string(limits.seconds_min) + " to " +
                            std::to_string(limits.seconds_max) + ".");
  }
  // The stem is checked last, so a body with both bad options and a bad stem reports the options.
  out.stem = checked_text(q.value("stem", json()), "A question", limits.stem_max);
  out.correct = correct.get<long long>();
  out.seconds = seconds.get<long long>();
  return out;
}

}  // namespace

// The title is checked before the list, and the list must hold 1 to questions_max entries before
// any question is looked at.
LiveQuizCreate LiveQuizCreate::from_body(const http::Body& body) {
  const auto& limits = live::limits();
  LiveQuizCreate r;
  r.title = checked_text(body.json().value("title", json()), "title", limits.title_max);
  const auto list = body.json().value("questions", json());
  if (!list.is_array() || list.empty() || list.size() > limits.questions_max) {
    throw http::bad_request("questions must list " + range(1, limits.questions_max) +
                            " questions.");
  }
  for (const auto& q : list) {
    r.questions.push_back(checked_question(q));
  }
  return r;
}

LiveJoin LiveJoin::from_body(const http::Body& body) {
  auto pin = body.required_string("pin", 20);
  // The raw name is read with a limit of 400 and then handed to live::display_name; an empty
  // result is reported with the name_max range.
  const auto name = live::display_name(body.required_string("display_name", 400));
  if (!name) {
    throw http::bad_request("display_name must have " + range(1, live::limits().name_max) +
                            " characters.");
  }
  return {std::move(pin), *name};
}

LiveAdvance LiveAdvance::from_body(const http::Body& body) {
  // parse_action gives nothing for an unknown word, which is refused here.
  const auto action = live::parse_action(body.required_string("action", 20));
  if (!action) {
    throw http::bad_request("action must be start, reveal, next or end.");
  }
  return {*action};
}

LiveAnswer LiveAnswer::from_body(const http::Body& body) {
  // Either value missing gives the same refusal; whether the index or choice fits the room is not
  // checked here.
  const auto q_index = body.optional_int("q_index");
  const auto choice = body.optional_int("choice");
  if (!q_index || !choice) {
    throw http::bad_request("q_index and choice are required.");
  }
  return {*q_index, *choice};
}

// question_count is derived from the stored questions JSON rather than kept separately.
void to_json(json& j, const LiveHistoryEntry& e) {
  j = {{"id", e.id},
       {"title", e.title},
       {"created_at", e.created_at},
       {"state", e.state},
       {"player_count", e.player_count},
       {"question_count", e.questions.size()},
       {"questions", e.questions}};
  // top_name and top_score are written together, and only when a top player exists; otherwise both
  // keys are absent.
  if (e.top_name) {
    j["top_name"] = *e.top_name;
    j["top_score"] = e.top_score;
  }
}

}  // namespace quillara::records
