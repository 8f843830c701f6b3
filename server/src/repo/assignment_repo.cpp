#include "repo/assignment_repo.h"

namespace quillara::repo {

using nlohmann::json;

std::vector<AssignmentRow> AssignmentRepo::for_classes_of(const std::string& user_id) {
  auto st = conn_.prepare(
      "SELECT a.id, a.tenant_id, a.class_id, a.book_id, a.page_ids_json, a.teacher_id, a.title, "
      "a.description, a.due_at, a.created_at FROM assignments a "
      "WHERE a.class_id IN (SELECT class_id FROM class_members WHERE learner_id = ?1) "
      "OR a.class_id IN (SELECT id FROM classes WHERE teacher_id = ?1) "
      "ORDER BY a.due_at, a.id");
  st->bind(1, user_id);
  std::vector<AssignmentRow> out;
  while (st->step()) {
    AssignmentRow a;
    a.id = st->text(0);
    a.tenant_id = st->text(1);
    a.class_id = st->optional_text(2);
    a.book_id = st->text(3);
    const auto pages = json::parse(st->text(4), nullptr, false);
    if (pages.is_array()) {
      for (const auto& p : pages) {
        if (p.is_string()) {
          a.page_ids.push_back(p.get<std::string>());
        }
      }
    }
    a.teacher_id = st->text(5);
    a.title = st->text(6);
    a.description = st->optional_text(7);
    a.due_at = st->text(8);
    a.created_at = st->text(9);
    out.push_back(std::move(a));
  }
  return out;
}

void AssignmentRepo::insert(const AssignmentRow& a) {
  conn_.run(
      "INSERT INTO assignments (id, tenant_id, class_id, book_id, page_ids_json, teacher_id, "
      "title, description, due_at, created_at) VALUES (?,?,?,?,?,?,?,?,?,?)",
      a.id, a.tenant_id, a.class_id, a.book_id, json(a.page_ids).dump(), a.teacher_id, a.title,
      a.description, a.due_at, a.created_at);
}

}  // namespace quillara::repo
