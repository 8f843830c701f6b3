#include "service/study_service.h"

#include "core/crypto.h"
#include "core/rules.h"
#include "http/errors.h"
#include "repo/book_repo.h"
#include "repo/study_repo.h"
#include "service/book_service.h"

namespace quillara::service {

using nlohmann::json;

json StudyService::enrollments(const Principal& who) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).enrollments(who.user_id);
}

json StudyService::answers(const Principal& who, const std::optional<std::string>& book_id) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).answers(who.user_id, book_id);
}

json StudyService::record_answer(const Principal& who, const http::Body& body) {
  const std::string book_id = body.required_string("book_id", 80);
  const std::string component_id = body.required_string("component_id", 80);
  const bool correct = body.required_bool("correct");
  std::optional<long long> chosen;
  if (auto c = body.optional_object("chosen")) {
    const http::Body chosen_body(*c);
    chosen = chosen_body.optional_int("index");
    if (chosen && (*chosen < 0 || *chosen > 100)) {
      throw http::bad_request("Field 'chosen.index' is out of range.");
    }
  }
  auto topic = body.optional_string("topic", 200);

  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  readable_book(*conn, who, book_id);
  const auto place = repo::BookRepo(*conn).component(book_id, component_id);
  if (!place) {
    throw http::not_found("No such question in this book.");
  }
  if (!topic || topic->empty()) {
    topic = topic_of(place->chapter_id, place->chapter_title);
  }

  const auto now = clock_.now();
  repo::StudyRepo study(*conn);
  repo::AnswerInsert answer{who.user_id, book_id, component_id, correct,
                            chosen,      *topic,  to_iso(now)};
  const auto id = study.insert_answer(answer);

  json reply = {{"id", std::to_string(id)}, {"book_id", book_id}, {"component_id", component_id},
                {"correct", correct},       {"topic", *topic},    {"at", answer.at}};
  if (chosen) {
    reply["chosen"] = {{"index", *chosen}};
  }

  auto item = study.retention_item(who.user_id, component_id);
  std::optional<RetentionState> before;
  if (item) {
    before = item->state;
  }
  if (auto after = retention_after_answer(before, correct, now)) {
    repo::RetentionRow row = item.value_or(repo::RetentionRow{});
    if (row.id.empty()) {
      row.id = "r-" + crypto::random_token(12);
    }
    row.book_id = book_id;
    row.component_id = component_id;
    row.page_id = place->page_id;
    row.state = *after;
    study.save_retention_item(who.user_id, row);
    reply["retention"] = repo::retention_json(row);
  }
  tx.commit();
  return reply;
}

json StudyService::mastery(const Principal& who) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).mastery(who.user_id);
}

json StudyService::retention(const Principal& who, bool include_resolved) {
  auto conn = db_.acquire();
  return repo::StudyRepo(*conn).retention(who.user_id, include_resolved);
}

}  // namespace quillara::service
