#include "service/assignment_service.h"

namespace quillara::service {

using nlohmann::json;

json assignment_json(const repo::AssignmentRow& a) {
  json out = {
      {"id", a.id},           {"tenant_id", a.tenant_id}, {"class_id", a.class_id.value_or("")},
      {"book_id", a.book_id}, {"page_ids", a.page_ids},   {"teacher_id", a.teacher_id},
      {"title", a.title},     {"due_at", a.due_at},       {"created_at", a.created_at}};
  if (a.description) {
    out["description"] = *a.description;
  }
  return out;
}

json AssignmentService::list(const Principal& who) {
  auto conn = db_.acquire();
  json out = json::array();
  for (const auto& a : repo::AssignmentRepo(*conn).for_classes_of(who.user_id)) {
    out.push_back(assignment_json(a));
  }
  return out;
}

}  // namespace quillara::service
