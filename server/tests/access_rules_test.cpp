// Who may read a book.
#include <gtest/gtest.h>

#include "core/access.hpp"

namespace quillara {
namespace {

// Each case pairs a caller's memberships with a book's facts, and the expected answer comes from
// can_read_book.
TEST(BookAccessRule, WhoMayReadABook) {
  auto viewer = [](std::string tenant, Role role) {
    return std::vector<Membership>{{std::move(tenant), role}};
  };
  // draft differs from published only in its second initializer; both name t-pub and list
  // t-school.
  BookAccessFacts published{"t-pub", true, false, {"t-school"}, false};
  BookAccessFacts draft{"t-pub", false, false, {"t-school"}, false};
  // Each derived fact set copies another and changes one or two flags, so every case isolates the
  // fact it is named after.
  BookAccessFacts mine = published;
  mine.self_enrolled = true;
  BookAccessFacts childs = published;
  childs.linked_learner_enrolled = true;
  // archived starts from an enrolled learner's view, no longer published but archived;
  // archived_elsewhere also drops that learner's own enrolment.
  BookAccessFacts archived = mine;
  archived.published = false;
  archived.archived = true;
  BookAccessFacts archived_elsewhere = archived;
  archived_elsewhere.self_enrolled = false;

  struct Case {
    std::vector<Membership> who;
    BookAccessFacts book;
    bool allowed;
    const char* why;
  };
  // A Membership with a third initializer of true, as in {"t-pub", Role::kLearner, true}, is what
  // separates a named proof reader from a plain learner of the same workspace.
  const std::vector<Case> cases = {
      {viewer("t-pub", Role::kPublisherEditor), draft, true, "own publisher, draft"},
      {{{"t-pub", Role::kLearner, true}}, draft, true, "the publisher's proof reader, draft"},
      {viewer("t-pub", Role::kLearner), draft, false, "a learner the publisher did not name"},
      {{{"t-school", Role::kLearner, true}}, draft, false, "a mark in another workspace"},
      {viewer("t-other", Role::kLearner), draft, false, "learner of another workspace, draft"},
      {viewer("t-other", Role::kPublisherOwner), published, false, "another publisher"},
      {viewer("t-school", Role::kLearner), published, false, "learner not enrolled"},
      {viewer("t-school", Role::kLearner), mine, true, "learner enrolled"},
      {viewer("t-school", Role::kTeacher), published, true, "teacher of an enrolling school"},
      {viewer("t-other-school", Role::kSchoolAdmin), published, false, "another school"},
      {viewer("t-school", Role::kTeacher), draft, false, "teachers never see drafts"},
      {viewer("t-school", Role::kParent), childs, true, "parent of an enrolled learner"},
      {viewer("t-school", Role::kCoach), published, false, "coach without such learner"},
      {viewer("t-platform", Role::kSuperAdmin), draft, true, "platform administrator"},
      {{}, published, false, "no membership"},
      {viewer("t-school", Role::kLearner), archived, true, "archived: its readers keep it"},
      {viewer("t-school", Role::kLearner), archived_elsewhere, false, "archived, not enrolled"},
      {viewer("t-school", Role::kTeacher), archived, true, "archived, school still enrolled"},
  };
  // why is streamed into the failure message so a failing row can be told apart.
  for (const auto& c : cases) EXPECT_EQ(can_read_book(c.who, c.book), c.allowed) << c.why;
}

}  // namespace
}  // namespace quillara
