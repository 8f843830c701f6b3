// Families following learners, conversations between connected people, and the calendar.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "core/calendar_rules.hpp"
#include "core/weekly_report.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

// Commas, semicolons and backslashes gain a leading backslash, and every line break (LF, CRLF or a
// lone CR) becomes the two characters backslash and n.
TEST(IcalText, EscapesAndFolds) {
  struct Case {
    const char* in;
    const char* escaped;
  };
  const Case cases[] = {
      {"Maths, room 4; bring a ruler", "Maths\\, room 4\\; bring a ruler"},
      {"a\\b", "a\\\\b"},
      {"two\nlines", "two\\nlines"},
      {"crlf\r\nand cr\rend", "crlf\\nand cr\\nend"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ical_escape(c.in), c.escaped) << c.in;
  }

  // Even a line that needs no folding gets its CRLF terminator.
  EXPECT_EQ(ical_fold("SUMMARY:short"), "SUMMARY:short\r\n");
  const std::string ascii = "SUMMARY:" + std::string(100, 'x');
  const auto folded = ical_fold(ascii);
  // The 108-octet line splits after 75 octets, so the first piece plus CRLF is 77 characters; the
  // other 33 octets follow on a continuation line that starts with one space.
  EXPECT_EQ(folded.substr(0, 77), ascii.substr(0, 75) + "\r\n");
  EXPECT_EQ(folded.substr(77), " " + ascii.substr(75) + "\r\n");
  // "é" is two octets: a line never ends inside it, and none exceeds 75 octets.
  std::string accents = "SUMMARY:";
  // 8 + 60 × 2 = 128 octets, so at least one fold must fall where it could cut a two-octet
  // character.
  for (int i = 0; i < 60; ++i) {
    accents += "\xC3\xA9";
  }
  const auto lines = ical_fold(accents);
  std::string unfolded;
  std::size_t start = 0;
  while (start < lines.size()) {
    const auto end = lines.find("\r\n", start);
    const auto line = lines.substr(start, end - start);
    EXPECT_LE(line.size(), 75u);
    // A line ending in the first octet of the pair would mean a character was cut in two.
    EXPECT_NE(static_cast<unsigned char>(line.back()), 0xC3u) << "split inside a character";
    // Each continuation line drops its leading space, so joining the lines must give back the
    // input.
    unfolded += start == 0 ? line : line.substr(1);
    // Skip the two CRLF characters to reach the next line.
    start = end + 2;
  }
  EXPECT_EQ(unfolded, accents);
}

TEST(IcalText, ReadsOffsetsAndDates) {
  // parse_zoned keeps both the instant and the date as written: 01:30 at +02:00 is 23:30 UTC on
  // the 28th, yet local_date stays the 29th.
  const auto t = parse_zoned("2026-03-29T01:30:00+02:00");
  ASSERT_TRUE(t);
  EXPECT_EQ(to_iso(t->at), "2026-03-28T23:30:00.000Z");
  EXPECT_EQ(t->local_date, "2026-03-29");
  // A negative offset moves forward to UTC: midnight at -05:30 is 05:30Z.
  EXPECT_EQ(to_iso(parse_zoned("2026-01-01T00:00:00.000-05:30")->at), "2026-01-01T05:30:00.000Z");
  // A timestamp without an offset is refused, and so is an offset of 25 hours.
  EXPECT_FALSE(parse_zoned("2026-01-01T00:00:00"));
  EXPECT_FALSE(parse_zoned("2026-01-01T00:00:00+25:00"));
  // 2028 is a leap year, so 28 February is followed by the 29th.
  EXPECT_EQ(add_days("2028-02-28", 1), "2028-02-29");
  EXPECT_EQ(add_days("2026-12-31", 1), "2027-01-01");
  // The iCalendar UTC form has no separators and no milliseconds.
  EXPECT_EQ(ical_utc(*parse_iso("2026-03-01T08:30:05Z")), "20260301T083005Z");
}

TEST(WeeklyFigures, SumsTopicsTimeAndStreaks) {
  const auto t0 = *parse_iso("2026-03-02T10:00:00Z");
  using std::chrono::minutes;
  // The first three answers fall within six minutes of each other; the fourth comes 30 hours
  // later, on the next day.
  const std::vector<AnswerFact> answers = {
      {"Light", true, t0},
      {"Light", false, t0 + minutes(4)},
      {"Shadows", true, t0 + minutes(6)},
      {"Light", true, t0 + std::chrono::hours(30)},  // a new sitting the next day
  };
  const auto week = week_figures(answers);
  ASSERT_EQ(week.topics.size(), 2u);
  EXPECT_EQ(week.topics[0].topic, "Light");
  // Light is right twice out of three times; mastery_avg averages the per-topic scores (2/3 for
  // Light, 1.0 for Shadows), not the answers.
  EXPECT_DOUBLE_EQ(week.topics[0].avg_score, 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(week.mastery_avg, (2.0 / 3.0 + 1.0) / 2);
  // The expected 8 minutes is written as one minute for the first answer of each sitting plus the
  // gaps inside a sitting (4 and 2 minutes); the 30-hour gap starts a new sitting.
  EXPECT_EQ(week.active_minutes, 1 + 4 + 2 + 1);
  EXPECT_EQ(week.active_days, 2);
  // With no answers there is no mastery figure at all.
  EXPECT_FALSE(week_figures({}).has_mastery);

  // Counting back from the newest day: 05 and 04 give 2, then 02 breaks the run. A run ending
  // yesterday still counts (second case); one ending two days back gives 0. The last case crosses
  // a month end.
  EXPECT_EQ(streak_days({"2026-03-05", "2026-03-04", "2026-03-02"}, "2026-03-05"), 2);
  EXPECT_EQ(streak_days({"2026-03-04", "2026-03-03"}, "2026-03-05"), 2);
  EXPECT_EQ(streak_days({"2026-03-03"}, "2026-03-05"), 0);
  EXPECT_EQ(streak_days({"2026-03-01", "2026-02-28"}, "2026-03-01"), 2);
}

class FamilyTest : public ::testing::Test {
 protected:
  // Every test gets its own server; the message rate is raised so the many sends below are never
  // refused.
  TestServer server{[](Options& o) { o.message_rate = 1000; }};
  // Logs the demo account in again on every call.
  std::string token(const std::string& who) { return server.login(demo(who)); }
  int report_status(const std::string& who, const std::string& learner) {
    return server.get("/api/me/children/" + learner + "/weekly-report", token(who)).status;
  }
};

// 404 answers both an unknown learner and a learner the caller may not see, so the reply does not
// reveal whether the learner exists.
TEST_F(FamilyTest, OnlyFollowersAndTeachersReadAWeeklyReport) {
  struct Case {
    const char* who;
    const char* learner;
    int status;
  };
  const Case cases[] = {
      {"parent", "u-learner", 200},     {"parent", "u-learner2", 404},
      {"parent2", "u-learner20", 200},  {"parent2", "u-learner", 404},
      {"coach", "u-learner2", 200},     {"coach", "u-learner", 404},
      {"teacher", "u-learner", 200},    {"teacher2", "u-learner", 404},
      {"teacher3", "u-learner20", 200}, {"learner2", "u-learner", 404},
      {"parent", "no-such-user", 404},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(report_status(c.who, c.learner), c.status) << c.who << " → " << c.learner;
  }

  const auto report =
      server.get("/api/me/children/u-learner20/weekly-report", token("parent2")).json;
  EXPECT_GT(report["attempts"].get<int>(), 0);
  EXPECT_TRUE(report["mastery_avg"].is_number());
  // No lessons are recorded, so there is no attendance to report.
  EXPECT_TRUE(report["attendance_present"].is_null());
  EXPECT_TRUE(report["attendance_absent"].is_null());
  EXPECT_FALSE(report["topics_improved"].empty());
  // The report period ends on the date of test_epoch().
  EXPECT_EQ(report["to"], to_iso(test_epoch()).substr(0, 10));

  const auto kids = server.get("/api/me/children", token("parent2")).json;
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_EQ(kids[0]["child_id"], "u-learner20");
  EXPECT_EQ(server.get("/api/me/learners", token("coach")).json.size(), 3u);
}

// An existing parent link is confirmed at once; a new one waits (202 pending) and the report stays
// 404 until the learner accepts.
TEST_F(FamilyTest, LinkingAChildWaitsForTheLearnersAcceptance) {
  const auto parent = token("parent");
  // Nobody, a teacher and a learner are answered alike (see the hostile workspace tests).
  EXPECT_EQ(
      server.post("/api/me/children", {{"child_email", demo("learner")}}, parent).json["status"],
      "linked");
  // A learner may not link anyone as a child.
  EXPECT_EQ(
      server.post("/api/me/children", {{"child_email", demo("learner5")}}, token("learner")).status,
      403);
  // Who may link is settled before the body is read.
  EXPECT_EQ(server.post("/api/me/children", {{"child_email", 5}}, token("learner")).status, 403);

  const auto asked = server.post("/api/me/children", {{"child_email", demo("learner5")}}, parent);
  EXPECT_EQ(asked.status, 202);
  EXPECT_EQ(asked.json["status"], "pending");
  EXPECT_EQ(report_status("parent", "u-learner5"), 404);

  const auto learner = token("learner5");
  // The waiting request names the asking guardian, whose id is then used in the accept path.
  const auto waiting = server.get("/api/me/link-requests", learner).json;
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0]["guardian_id"], "u-parent");
  EXPECT_EQ(server.request("POST", "/api/me/link-requests/u-parent/accept", "{}", learner).status,
            200);
  EXPECT_EQ(report_status("parent", "u-learner5"), 200);
  // After acceptance the parent follows two children.
  EXPECT_EQ(server.get("/api/me/children", parent).json.size(), 2u);
}

TEST_F(FamilyTest, MessagesGoOnlyToContacts) {
  const auto learner = token("learner");
  const auto contacts = server.get("/api/conversations/contacts", learner).json;
  std::set<std::string> ids;
  for (const auto& c : contacts) {
    ids.insert(c["id"].get<std::string>());
  }
  EXPECT_TRUE(ids.contains("u-teacher"));
  EXPECT_TRUE(ids.contains("u-parent"));
  EXPECT_FALSE(ids.contains("u-learner2")) << "classmates do not reach each other";

  // learner5 and teacher2 are not among the learner's contacts, so both are refused.
  EXPECT_EQ(
      server.post("/api/conversations", {{"participant_ids", {"u-learner5"}}}, learner).status,
      403);
  EXPECT_EQ(
      server.post("/api/conversations", {{"participant_ids", {"u-teacher2"}}}, learner).status,
      403);
  // The demo conversation with the teacher exists already and is returned again.
  const auto again =
      server.post("/api/conversations", {{"participant_ids", {"u-teacher"}}}, learner);
  // 200, not the 201 a newly created conversation gets.
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.json["id"], "cv-demo-teacher-learner");

  // Not a member: the conversation does not exist for them.
  EXPECT_EQ(
      server.get("/api/conversations/cv-demo-teacher-learner/messages", token("learner2")).status,
      404);
  // A message may be as long as the client's field allows, and not a character longer.
  const auto send = [&](const std::string& text) {
    return server
        .post("/api/conversations/cv-demo-teacher-learner/messages", {{"body", text}}, learner)
        .status;
  };
  EXPECT_EQ(send(std::string(10000, 'x')), 201);
  EXPECT_EQ(send(std::string(10001, 'x')), 400);
  // A body of spaces alone counts as empty and is rejected.
  EXPECT_EQ(
      server.post("/api/conversations/cv-demo-teacher-learner/messages", {{"body", "  "}}, learner)
          .status,
      400);
}

TEST_F(FamilyTest, UnreadCountsClearWhenRead) {
  const auto teacher = token("teacher3");
  const auto learner = token("learner17");
  // teacher3 and learner17 share no conversation yet, so one is created (201).
  const auto created =
      server.post("/api/conversations", {{"participant_ids", {"u-learner17"}}}, teacher);
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string path = "/api/conversations/" + created.json["id"].get<std::string>();
  server.post(path + "/messages", {{"body", "Hello Omar"}}, teacher);
  server.post(path + "/messages", {{"body", "See you tomorrow"}}, teacher);
  auto list = server.get("/api/conversations", learner).json;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["unread_count"], 2);
  EXPECT_EQ(list[0]["last_body"], "See you tomorrow");
  // A sender's own messages are never unread for them.
  EXPECT_EQ(server.get("/api/conversations", teacher).json[0]["unread_count"], 0);
  // Fetching the messages marks them read, so the count in the next listing drops to 0; the two
  // calls must stay in this order.
  EXPECT_EQ(server.get(path + "/messages?limit=200", learner).json.size(), 2u);
  EXPECT_EQ(server.get("/api/conversations", learner).json[0]["unread_count"], 0);
}

TEST_F(FamilyTest, ConcurrentSendsArriveOnceAndInOrderForEveryReader) {
  const auto teacher = token("teacher3");
  const auto learner = token("learner17");
  const auto created =
      server.post("/api/conversations", {{"participant_ids", {"u-learner17"}}}, teacher);
  const std::string path =
      "/api/conversations/" + created.json["id"].get<std::string>() + "/messages";

  constexpr int kSends = 50;
  std::atomic<bool> sending{true};
  // Each reader pages with since_id while the sends run, the way a client polls.
  const auto poll = [&](const std::string& who) {
    std::vector<json> seen;
    std::string since;
    // The flag is read before fetching, so one more page is always fetched after the senders are
    // done, which picks up messages posted just before the flag changed.
    bool last_round = false;
    while (!last_round) {
      last_round = !sending.load();
      const auto page =
          server.get(path + (since.empty() ? "?limit=200" : "?since_id=" + since), who).json;
      for (const auto& m : page) {
        seen.push_back(m);
        // Keeping the last id of each page relies on pages coming back in ascending id order.
        since = m["id"].get<std::string>();
      }
    }
    return seen;
  };
  std::vector<json> by_teacher;
  std::vector<json> by_learner;
  std::thread reader1([&] { by_teacher = poll(teacher); });
  std::thread reader2([&] { by_learner = poll(learner); });
  std::vector<std::thread> senders;
  std::atomic<int> sent{0};
  for (int i = 0; i < kSends; ++i) {
    // Odd i sends as the teacher and even i as the learner, so both members write at the same
    // time.
    senders.emplace_back([&, i] {
      const auto r =
          server.post(path, {{"body", "m" + std::to_string(i)}}, i % 2 ? teacher : learner);
      if (r.status == 201) {
        ++sent;
      }
    });
  }
  for (auto& t : senders) {
    t.join();
  }
  // Cleared only after every sender has joined, so each reader's last round runs after all 50
  // sends have completed.
  sending = false;
  reader1.join();
  reader2.join();
  EXPECT_EQ(sent.load(), kSends);

  const auto all = server.get(path + "?limit=200", learner).json;
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kSends));
  std::set<std::string> bodies;
  for (std::size_t i = 0; i < all.size(); ++i) {
    bodies.insert(all[i]["body"].get<std::string>());
    if (i > 0) {
      // Ids are numeric strings and must rise strictly in listing order.
      EXPECT_LT(std::stoll(all[i - 1]["id"].get<std::string>()),
                std::stoll(all[i]["id"].get<std::string>()));
    }
  }
  // 50 distinct bodies show that no message was lost or stored twice.
  EXPECT_EQ(bodies.size(), static_cast<std::size_t>(kSends));
  // Both readers must have collected exactly the final listing's ids, in the same order.
  for (const auto* seen : {&by_teacher, &by_learner}) {
    ASSERT_EQ(seen->size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ((*seen)[i]["id"], all[i]["id"]);
    }
  }
}

TEST(MessageLimits, SendingIsRateLimitedPerUser) {
  // Its own server allows 3 messages, so the fourth from the same sender is refused with 429 and a
  // Retry-After header.
  TestServer strict{[](Options& o) { o.message_rate = 3; }};
  const auto teacher = strict.login(demo("teacher3"));
  const auto id = strict.post("/api/conversations", {{"participant_ids", {"u-learner17"}}}, teacher)
                      .json["id"]
                      .get<std::string>();
  const std::string path = "/api/conversations/" + id + "/messages";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(strict.post(path, {{"body", "hi"}}, teacher).status, 201);
  }
  const auto refused = strict.post(path, {{"body", "hi"}}, teacher);
  EXPECT_EQ(refused.status, 429);
  EXPECT_FALSE(refused.header("Retry-After").empty());
  // Another user's sending is not held back by the teacher's count.
  EXPECT_EQ(strict.post(path, {{"body", "hi"}}, strict.login(demo("learner17"))).status, 201);
}

TEST_F(FamilyTest, EventsAreValidatedListedWithDeadlinesAndExported) {
  const auto learner = token("learner17");
  // In order: an end before the start, a start without an offset, a blank title, an unknown kind,
  // and a class_id on a learner's event.
  const json bad_cases[] = {
      {{"title", "x"},
       {"starts_at", "2026-05-01T10:00:00+02:00"},
       {"ends_at", "2026-05-01T09:00:00+02:00"}},
      {{"title", "x"}, {"starts_at", "2026-05-01T10:00:00"}, {"ends_at", "2026-05-01T11:00:00Z"}},
      {{"title", " "}, {"starts_at", "2026-05-01T10:00:00Z"}, {"ends_at", "2026-05-01T11:00:00Z"}},
      {{"title", "x"},
       {"kind", "party"},
       {"starts_at", "2026-05-01T10:00:00Z"},
       {"ends_at", "2026-05-01T11:00:00Z"}},
      {{"title", "x"},
       {"class_id", "c-9c"},
       {"starts_at", "2026-05-01T10:00:00Z"},
       {"ends_at", "2026-05-01T11:00:00Z"}},
  };
  for (const auto& body : bad_cases) {
    const auto r = server.post("/api/events", body, learner);
    // Validation and permission failures may answer differently, so either status is accepted.
    EXPECT_TRUE(r.status == 400 || r.status == 403) << body.dump() << " → " << r.status;
  }

  const auto day = to_iso(test_epoch() + std::chrono::hours(48)).substr(0, 10);
  // Midnight at +02:00 is 22:00 UTC the day before, yet the event's date must stay the day as
  // written.
  const auto made = server.post("/api/events",
                                {{"title", "Swim, then; revise"},
                                 {"kind", "exam"},
                                 {"starts_at", day + "T00:00:00+02:00"},
                                 {"ends_at", day + "T23:59:59+02:00"},
                                 {"all_day", true}},
                                learner);
  ASSERT_EQ(made.status, 201) << made.body;
  EXPECT_EQ(made.json["date"], day);

  // The window runs from one day before the epoch to seven days after; it is URL-encoded because
  // ISO timestamps contain colons.
  const auto from = url_encode(to_iso(test_epoch() - std::chrono::hours(24)));
  const auto to = url_encode(to_iso(test_epoch() + std::chrono::hours(24 * 7)));
  const auto items = server.get("/api/events?from=" + from + "&to=" + to, learner).json;
  std::set<std::string> kinds;
  for (const auto& item : items) {
    // Keying by kind and id lets one set check both the seeded assignment and the new exam.
    kinds.insert(item["kind"].get<std::string>() + ":" + item["id"].get<std::string>());
  }
  EXPECT_TRUE(kinds.contains("assignment:asg-a-9c-light"));
  EXPECT_TRUE(kinds.contains("exam:" + made.json["id"].get<std::string>()));
  // A window whose end comes before its start is rejected.
  EXPECT_EQ(server.get("/api/events?from=" + to + "&to=" + from, learner).status, 400);

  const auto ics = server.get("/api/calendar.ics", learner);
  EXPECT_EQ(ics.status, 200);
  EXPECT_NE(ics.header("Content-Type").find("text/calendar"), std::string::npos);
  // The title appears escaped as ical_escape does it, on a line ending in CRLF.
  EXPECT_NE(ics.body.find("SUMMARY:Swim\\, then\\; revise\r\n"), std::string::npos);
  EXPECT_NE(ics.body.find("UID:" + made.json["id"].get<std::string>() + "@quillara\r\n"),
            std::string::npos);

  // Another user's event is unknown to them; the owner may change and delete it.
  const std::string path = "/api/events/" + made.json["id"].get<std::string>();
  // Another learner gets 404, not 403.
  EXPECT_EQ(server.request("DELETE", path, "", token("learner20")).status, 404);
  const auto moved = server.request("PATCH", path, R"({"title":"Swim"})", learner);
  EXPECT_EQ(moved.status, 200);
  // A patch of the title alone leaves the date unchanged.
  EXPECT_EQ(moved.json["date"], day);
  EXPECT_EQ(server.request("DELETE", path, "", learner).status, 200);
}

}  // namespace
}  // namespace quillara::testing
