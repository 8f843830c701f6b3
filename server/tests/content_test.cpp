// The publishing studio's writes: who may change a book, how orders stay dense, what a deletion
// leaves to learners, and what publishing and archiving change for them.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <thread>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

class Studio : public ::testing::Test {
 protected:
  // A new server for each test, with the publisher signed in, because several tests change the
  // seeded books.
  void SetUp() override {
    server_ = std::make_unique<TestServer>();
    publisher_ = server_->login(demo("publisher"));
  }

  Response call(const std::string& method, const std::string& path, const json& body,
                const std::string& token) {
    // A null body is sent as an empty string, so DELETE calls pass nullptr and send no JSON at
    // all.
    return server_->request(method, path, body.is_null() ? "" : body.dump(), token);
  }
  json full(const std::string& book_id, const std::string& token) {
    // Returns only the parsed body; a refused read gives the server's error object, and the
    // lookups that follow then fail the test.
    return server_->get("/api/books/" + book_id + "/full", token).json;
  }
  // A fresh draft book with one chapter and one page; returns the page id.
  std::string new_page(std::string& book_id) {
    // Sets book_id through the reference; the book, its chapter and its page are each created at
    // order 1.
    const auto book =
        call("POST", "/api/content/books", {{"title", {{"en", "Scratch"}}}}, publisher_);
    EXPECT_EQ(book.status, 201) << book.body;
    book_id = book.json["id"];
    const auto chapter =
        call("POST", "/api/content/chapters", {{"book_id", book_id}, {"order", 1}}, publisher_);
    const auto page = call("POST", "/api/content/pages",
                           {{"chapter_id", chapter.json["id"]}, {"order", 1}}, publisher_);
    EXPECT_EQ(page.status, 201) << page.body;
    return page.json["id"];
  }
  // The blocks of a page as the reader gets them: (id, order) in array order.
  std::vector<std::pair<std::string, long long>> blocks(const std::string& book_id) {
    std::vector<std::pair<std::string, long long>> out;
    // Reads only the first chapter's first page, the one new_page creates, as seen by the
    // publisher.
    const auto book = full(book_id, publisher_);
    for (const auto& c : book["chapters"][0]["pages"][0]["components"]) {
      out.emplace_back(c["id"], c["order"]);
    }
    return out;
  }
  // Dense means exactly 1..n in array order.
  static void expect_dense(const std::vector<std::pair<std::string, long long>>& list) {
    // Position i must hold order i + 1, so any gap, duplicate or swap fails at that index.
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].second, static_cast<long long>(i + 1)) << "at " << i;
    }
  }

  std::unique_ptr<TestServer> server_;
  std::string publisher_;
};

// anonymous, learner, teacher, super, publisher, editor, publisher2 (owner of Harbor Books)
constexpr std::array<const char*, 7> kCallers{"anonymous", "learner", "teacher",   "super",
                                              "publisher", "editor",  "publisher2"};
struct Case {
  const char* method;
  const char* path;
  const char* body;
  // One expected status per caller, in the order of kCallers.
  std::array<int, 7> expected;
};
// Rows run in order on one server, and each row is tried by every caller before the next row
// starts, so a successful write is seen by later callers and rows. Another workspace's publisher
// gets 404, as if the node were absent, where a learner gets 403.
const Case kWrites[] = {
    {"PATCH",
     "/api/content/books/bk-ocean",
     R"({"title":{"en":"The Living Ocean"}})",
     {401, 403, 403, 403, 200, 200, 404}},
    // learner@ reads this one: reading is not writing.
    {"PATCH",
     "/api/content/books/bk-light",
     R"({"status":"published"})",
     {401, 403, 403, 403, 200, 200, 404}},
    {"PATCH",
     "/api/content/books/no-such-book",
     R"({"status":"draft"})",
     {401, 403, 403, 403, 404, 404, 404}},
    {"POST", "/api/content/books", R"({"title":"New"})", {401, 403, 403, 403, 201, 201, 201}},
    {"POST",
     "/api/content/chapters",
     R"({"book_id":"bk-ocean","title":{"en":"Waves"}})",
     {401, 403, 403, 403, 201, 201, 404}},
    {"PATCH",
     "/api/content/chapters/bk-ocean-c1",
     R"({"title":{"en":"Tides"}})",
     {401, 403, 403, 403, 200, 200, 404}},
    {"POST",
     "/api/content/pages",
     R"({"chapter_id":"bk-ocean-c1"})",
     {401, 403, 403, 403, 201, 201, 404}},
    {"PATCH",
     "/api/content/pages/bk-ocean-c1-p1",
     R"({"order":1})",
     {401, 403, 403, 403, 200, 200, 404}},
    {"POST",
     "/api/content/components",
     R"({"page_id":"bk-ocean-c1-p1","kind":"divider"})",
     {401, 403, 403, 403, 201, 201, 404}},
    {"PATCH",
     "/api/content/components/bk-ocean-c1-p1-k1",
     R"({"payload":{"html":{"en":"<p>Tides.</p>"}}})",
     {401, 403, 403, 403, 200, 200, 404}},
    // Harbor's own owner comes last, so the rows before change nothing.
    {"DELETE",
     "/api/content/components/bk-harbor-poems-c1-p1-k1",
     "",
     {401, 403, 403, 403, 404, 404, 200}},
    {"DELETE", "/api/content/pages/bk-harbor-poems-c1-p1", "", {401, 403, 403, 403, 404, 404, 200}},
    {"DELETE", "/api/content/chapters/bk-harbor-poems-c1", "", {401, 403, 403, 403, 404, 404, 200}},
    {"DELETE", "/api/content/chapters/no-such-chapter", "", {401, 403, 403, 403, 404, 404, 404}},
};

TEST_F(Studio, OnlyStaffOfTheOwningPublisherWrite) {
  std::array<std::string, 7> tokens;
  // Index 0 stays empty for the anonymous caller, which gets 401 on every row.
  for (std::size_t i = 1; i < kCallers.size(); ++i) tokens[i] = server_->login(demo(kCallers[i]));
  for (const auto& c : kWrites) {
    for (std::size_t i = 0; i < kCallers.size(); ++i) {
      const auto r = server_->request(c.method, c.path, c.body, tokens[i]);
      EXPECT_EQ(r.status, c.expected[i])
          << c.method << ' ' << c.path << " as " << kCallers[i] << ": " << r.body;
    }
  }
}

TEST_F(Studio, RefusesMalformedChanges) {
  // 300 KiB of text, large enough that the component's payload is refused with 413.
  const std::string big(300 * 1024, 'x');
  struct Bad {
    const char* method;
    std::string path;
    json body;
    int status;
    const char* code;
  };
  // Each case names the status and error code the publisher gets.
  const std::vector<Bad> cases = {
      {"PATCH", "/api/content/books/bk-ocean", {{"status", "gone"}}, 400, "bad_status"},
      {"PATCH", "/api/content/books/bk-ocean", {{"title", {{"en", 3}}}}, 400, "bad_title"},
      {"POST",
       "/api/content/components",
       {{"page_id", "bk-ocean-c1-p1"}, {"kind", "Quiz MCQ"}},
       400,
       "bad_kind"},
      {"POST",
       "/api/content/components",
       {{"page_id", "bk-ocean-c1-p1"}, {"kind", "rich-text"}, {"payload", "<p>"}},
       400,
       "bad_request"},
      {"PATCH",
       "/api/content/components/bk-ocean-c1-p1-k1",
       {{"payload", {{"html", big}}}},
       413,
       "payload_too_large"},
      {"PATCH",
       "/api/content/components/bk-ocean-c1-p1-k1",
       {{"order", "first"}},
       400,
       "bad_request"},
  };
  // Whether the caller writes books at all is judged first: a learner learns nothing of the body.
  const auto learner = server_->login(demo("learner"));
  for (const auto& c : cases) {
    const auto r = call(c.method, c.path, c.body, publisher_);
    EXPECT_EQ(r.status, c.status) << c.path << ' ' << c.body.dump().substr(0, 80);
    EXPECT_EQ(r.json.value("error", ""), c.code) << r.body.substr(0, 200);
    // The learner gets 403 for every case, the oversized one included.
    EXPECT_EQ(call(c.method, c.path, c.body, learner).status, 403) << c.path;
  }
  // Nothing refused was stored.
  EXPECT_EQ(full("bk-ocean", publisher_)["status"], "draft");
}

// The studio's replies name a node's parent; in the full book the nesting says it instead.
TEST_F(Studio, NodesNameTheirParentOnlyOutsideTheTree) {
  // Collects only the top-level keys, so the checks below compare shapes, not values.
  const auto keys = [](const json& node) {
    std::set<std::string> out;
    for (const auto& [key, value] : node.items()) {
      out.insert(key);
    }
    return out;
  };
  using Keys = std::set<std::string>;
  std::string book_id;
  const auto page_id = new_page(book_id);
  const auto block = call("POST", "/api/content/components",
                          {{"page_id", page_id}, {"kind", "rich-text"}}, publisher_);
  ASSERT_EQ(block.status, 201) << block.body;
  // The new block names its page_id, which the same block nested in the tree leaves out.
  EXPECT_EQ(keys(block.json), (Keys{"id", "page_id", "order", "kind", "payload"}));
  const auto chapter =
      call("POST", "/api/content/chapters", {{"book_id", book_id}, {"title", "Two"}}, publisher_);
  EXPECT_EQ(keys(chapter.json), (Keys{"id", "book_id", "order", "title", "pages"}));
  // Moving the new chapter to order 1 puts it ahead of new_page's chapter, as the first entry of
  // the tree shows.
  const auto moved = call("PATCH", "/api/content/chapters/" + chapter.json["id"].get<std::string>(),
                          {{"order", 1}}, publisher_);
  // A move's reply leaves out the pages that the reply to creating the chapter carried.
  EXPECT_EQ(keys(moved.json), (Keys{"id", "book_id", "order", "title"}));

  const auto tree = full(book_id, publisher_)["chapters"];
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0]["id"], chapter.json["id"]);
  // tree[1] is new_page's chapter: no book_id inside the book's own tree.
  EXPECT_EQ(keys(tree[1]), (Keys{"id", "order", "title", "pages"}));
  EXPECT_EQ(keys(tree[1]["pages"][0]), (Keys{"id", "order", "title", "components"}));
  EXPECT_EQ(keys(tree[1]["pages"][0]["components"][0]), (Keys{"id", "order", "kind", "payload"}));
}

TEST_F(Studio, StoresRichTextAsSentAndMovesUpdatedAt) {
  const auto before = full("bk-ocean", publisher_);
  // The ETag is taken before the change so it can be compared afterwards.
  const auto etag = server_->get("/api/books/bk-ocean/full", publisher_).header("ETag");
  // Five minutes pass, so the new updated_at must compare strictly greater than the old one.
  server_->clock().advance(std::chrono::minutes(5));
  // The handler and the script must come back exactly as sent, both in the PATCH reply and in the
  // full book.
  const json html = {{"en", "<p onclick=\"x()\">Tides <script>y()</script></p>"}};
  const auto saved = call("PATCH", "/api/content/components/bk-ocean-c1-p1-k1",
                          {{"payload", {{"html", html}}}}, publisher_);
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.json["payload"]["html"], html);
  const auto after = full("bk-ocean", publisher_);
  EXPECT_EQ(after["chapters"][0]["pages"][0]["components"][0]["payload"]["html"], html);
  // ISO timestamps in one format compare as strings in time order.
  EXPECT_GT(after["updated_at"].get<std::string>(), before["updated_at"].get<std::string>());
  EXPECT_NE(server_->get("/api/books/bk-ocean/full", publisher_).header("ETag"), etag)
      << "a cached copy of the book must not be served again";
}

TEST_F(Studio, OrdersStayDenseThroughMovesAndDeletes) {
  std::string book;
  const auto page = new_page(book);
  std::vector<std::string> ids;
  // Blocks created without an order are appended, getting orders 1 to 5.
  for (int i = 0; i < 5; ++i) {
    const auto r = call("POST", "/api/content/components", {{"page_id", page}, {"kind", "divider"}},
                        publisher_);
    ASSERT_EQ(r.status, 201) << r.body;
    EXPECT_EQ(r.json["order"], i + 1);
    ids.push_back(r.json["id"]);
  }
  // The studio moves block 4 up: 4 → 100,004, 3 → 4, 4 → 3.
  call("PATCH", "/api/content/components/" + ids[3], {{"order", 100004}}, publisher_);
  // With block 4 parked at 100,004, order 4 is free for block 3.
  call("PATCH", "/api/content/components/" + ids[2], {{"order", 4}}, publisher_);
  const auto moved = call("PATCH", "/api/content/components/" + ids[3], {{"order", 3}}, publisher_);
  // The reply gives 3, whatever the server did with the out-of-range 100,004.
  EXPECT_EQ(moved.json["order"], 3);
  // The orders become ids[1] 1, ids[3] 2, ids[2] 3, ids[4] 4.
  call("DELETE", "/api/content/components/" + ids[0], nullptr, publisher_);
  // A new block asked for the middle goes before the block holding that order.
  const auto inserted = call("POST", "/api/content/components",
                             {{"page_id", page}, {"kind", "divider"}, {"order", 2}}, publisher_);
  // After the insert at 2 and this delete: ids[1] 1, new 2, ids[3] 3, ids[2] 4.
  call("DELETE", "/api/content/components/" + ids[4], nullptr, publisher_);
  const auto list = blocks(book);
  expect_dense(list);
  std::vector<std::string> order;
  for (const auto& [id, _] : list) order.push_back(id);
  EXPECT_EQ(order, (std::vector<std::string>{ids[1], inserted.json["id"], ids[3], ids[2]}));

  // Chapters too: deleting the first renumbers the rest.
  const auto second =
      call("POST", "/api/content/chapters", {{"book_id", book}, {"title", "Two"}}, publisher_);
  // Appended after new_page's chapter, so it gets 2.
  EXPECT_EQ(second.json["order"], 2);
  const auto first_id = full(book, publisher_)["chapters"][0]["id"].get<std::string>();
  EXPECT_EQ(call("DELETE", "/api/content/chapters/" + first_id, nullptr, publisher_).status, 200);
  const auto chapters = full(book, publisher_)["chapters"];
  ASSERT_EQ(chapters.size(), 1u);
  EXPECT_EQ(chapters[0]["id"], second.json["id"]);
  // The chapter that held 2 now holds 1, with no gap left.
  EXPECT_EQ(chapters[0]["order"], 1);
}

// Two editors working on one page at the same moment, each on their own connection: whatever
// interleaving the server sees, no order is given twice and none is skipped.
TEST_F(Studio, ConcurrentEditorsNeverBreakTheOrder) {
  std::string book;
  const auto page = new_page(book);
  const std::string editor = server_->login(demo("editor"));
  std::vector<std::string> ids;
  // All six blocks, orders 1 to 6, exist before the threads start, so the threads only read ids.
  for (int i = 0; i < 6; ++i) {
    ids.push_back(call("POST", "/api/content/components", {{"page_id", page}, {"kind", "divider"}},
                       publisher_)
                      .json["id"]);
  }
  // a and b never name the same block: seed + 5·round and seed + 7·round + 1 differ by 2·round +
  // 1, which is odd and so never a multiple of 6. Round 0 with seed 0 swaps ids[0] and ids[1].
  auto work = [&](const std::string& token, int seed) {
    for (int round = 0; round < 15; ++round) {
      const auto& a = ids[static_cast<std::size_t>((seed + round * 5) % 6)];
      const auto& b = ids[static_cast<std::size_t>((seed + round * 7 + 1) % 6)];
      // The three-step exchange, with orders read from what the server last answered.
      const auto a_old = call("PATCH", "/api/content/components/" + a, {{"order", 100000}}, token);
      // Changes nothing; the reply is used only to read b's order as the server holds it at that
      // moment.
      const auto b_old = call("PATCH", "/api/content/components/" + b, {}, token);
      // value("order", 1) falls back to 1 when a reply has no order, for instance when the other
      // thread's work made the call fail, so the loop keeps going.
      call("PATCH", "/api/content/components/" + b, {{"order", a_old.json.value("order", 1)}},
           token);
      call("PATCH", "/api/content/components/" + a, {{"order", b_old.json.value("order", 1)}},
           token);
      // And a block added and removed again.
      const auto added = call("POST", "/api/content/components",
                              {{"page_id", page}, {"kind", "divider"}, {"order", 2}}, token);
      // If the add failed, "x" names no block and this delete just fails.
      call("DELETE", "/api/content/components/" + added.json.value("id", std::string("x")), nullptr,
           token);
    }
  };
  // Seeds 0 and 3 make the threads pick different pairs in the same round: round 0 gives ids[0]
  // and ids[1] against ids[3] and ids[4].
  std::thread one(work, publisher_, 0);
  std::thread two(work, editor, 3);
  one.join();
  two.join();
  const auto list = blocks(book);
  // Every added block was removed again, so exactly the six first blocks must remain, densely
  // ordered and each present once.
  ASSERT_EQ(list.size(), ids.size());
  expect_dense(list);
  std::set<std::string> seen;
  for (const auto& [id, _] : list) seen.insert(id);
  EXPECT_EQ(seen, std::set<std::string>(ids.begin(), ids.end()));
}

TEST_F(Studio, DeletingAChapterLeavesLearnersTheirAnswersAndNotes) {
  const std::string learner = server_->login(demo("learner"));
  // A question on chapter 2's page, answered before that chapter is deleted.
  const std::string question = "bk-light-c2-p1-k2";
  const auto answer = server_->post(
      "/api/me/answers",
      {{"book_id", "bk-light"}, {"component_id", question}, {"chosen", {{"index", 0}}}}, learner);
  ASSERT_EQ(answer.status, 201) << answer.body;
  const auto note = server_->post("/api/me/notes",
                                  {{"book_id", "bk-light"},
                                   {"page_id", "bk-light-c2-p1"},
                                   {"text", "Mirrors flip left and right"}},
                                  learner);
  ASSERT_EQ(note.status, 201) << note.body;

  // The chapter goes with its pages and components, while the learner's answer and note that point
  // into it must remain.
  const auto gone = call("DELETE", "/api/content/chapters/bk-light-c2", nullptr, publisher_);
  ASSERT_EQ(gone.status, 200) << gone.body;

  const auto chapters = full("bk-light", learner)["chapters"];
  ASSERT_FALSE(chapters.empty());
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    EXPECT_NE(chapters[i]["id"], "bk-light-c2");
    // The remaining chapters are numbered from 1 with no gap.
    EXPECT_EQ(chapters[i]["order"], i + 1);
  }
  const auto notes = server_->get("/api/me/notes", learner);
  ASSERT_EQ(notes.status, 200);
  EXPECT_TRUE(std::any_of(notes.json.begin(), notes.json.end(), [](const json& n) {
    return n["page_id"] == "bk-light-c2-p1" && n["text"] == "Mirrors flip left and right";
  }));
  const auto answers = server_->get("/api/me/answers?book_id=bk-light", learner);
  ASSERT_EQ(answers.status, 200);
  EXPECT_TRUE(std::any_of(answers.json.begin(), answers.json.end(),
                          [&](const json& a) { return a["component_id"] == question; }));
  // Each of these learner views must still answer 200 while an answer and a note point at deleted
  // content.
  for (const auto* path : {"/api/me/retention", "/api/me/mastery", "/api/me/bookmarks"}) {
    EXPECT_EQ(server_->get(path, learner).status, 200) << path;
  }
  // The note can still be changed and removed.
  const auto id = note.json["id"].get<std::string>();
  EXPECT_EQ(call("PATCH", "/api/me/notes/" + id, {{"color", "green"}}, learner).status, 200);
  EXPECT_EQ(call("DELETE", "/api/me/notes/" + id, nullptr, learner).status, 200);
}

TEST_F(Studio, PublishingOpensTheBookAndArchivingClosesItToNewcomers) {
  // learner15 gains access to bk-weather once it is published; learner does not.
  const std::string reader = server_->login(demo("learner15"));
  auto enrolled = [&] {
    std::set<std::string> out;
    // True when bk-weather is among the reader's enrollments.
    for (const auto& e : server_->get("/api/me/enrollments", reader).json) out.insert(e["book_id"]);
    return out.contains("bk-weather");
  };
  auto listed = [&] {
    const auto market = server_->get("/api/public/marketplace").json;
    return std::any_of(market.begin(), market.end(),
                       [](const json& b) { return b["book_id"] == "bk-weather"; });
  };
  // While bk-weather is a draft the reader has no access, no enrollment and no listing.
  EXPECT_EQ(server_->get("/api/books/bk-weather/full", reader).status, 403);
  EXPECT_FALSE(enrolled());
  EXPECT_FALSE(listed());  // the served catalogue must not outlive the change below

  auto status = [&](const char* s) {
    const auto r = call("PATCH", "/api/content/books/bk-weather", {{"status", s}}, publisher_);
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json["status"], s);
  };
  status("published");
  EXPECT_EQ(server_->get("/api/books/bk-weather/full", reader).status, 200);
  EXPECT_TRUE(enrolled());
  EXPECT_TRUE(listed());
  EXPECT_EQ(server_->get("/api/books/bk-weather/full", server_->login(demo("learner"))).status, 403)
      << "published is not the same as given to everybody";

  status("archived");
  EXPECT_EQ(server_->get("/api/books/bk-weather/full", reader).status, 200)
      << "a learner who had it keeps reading";
  EXPECT_TRUE(enrolled());
  EXPECT_FALSE(listed());
  // The single marketplace entry is gone as well as the listing.
  EXPECT_EQ(server_->get("/api/public/marketplace/bk-weather").status, 404);

  status("draft");
  // Back in draft the book is closed even to the reader who had it while published and archived.
  EXPECT_EQ(server_->get("/api/books/bk-weather/full", reader).status, 403);
}

// What an editor uploads for a block reaches the book's readers, and nobody else.
TEST_F(Studio, ReadersOfABookGetTheFilesItsEditorsUploaded) {
  const std::string editor = server_->login(demo("editor"));
  const auto upload = server_->post("/api/media/upload",
                                    {{"purpose", "attachment"},
                                     {"filename", "clouds.png"},
                                     {"content_type", "image/png"},
                                     {"data_base64", "iVBORw0KGgo="}},
                                    editor);
  ASSERT_EQ(upload.status, 201) << upload.body;
  const std::string url = upload.json["url"];  // "/media/attachment/…"
  // substr(7) drops the seven characters of "/media/" and keeps "attachment/…" for the file route.
  const std::string file = "/api/media/file/" + url.substr(7);
  // Pointing a bk-weather block at the file is what ties the file to that book's readers.
  const auto block = call("PATCH", "/api/content/components/bk-weather-c1-p1-k2",
                          {{"payload", {{"src", url}, {"alt", {{"en", "Clouds"}}}}}}, editor);
  ASSERT_EQ(block.status, 200) << block.body;
  const std::string reader = server_->login(demo("learner15"));
  const std::string stranger = server_->login(demo("learner"));
  // While bk-weather is a draft even its future reader is refused.
  EXPECT_EQ(server_->get(file, reader).status, 403) << "a draft has no readers yet";
  call("PATCH", "/api/content/books/bk-weather", {{"status", "published"}}, publisher_);
  EXPECT_EQ(server_->get(file, reader).status, 200);
  EXPECT_EQ(server_->get(file, stranger).status, 403);
  // The publisher reads the file as staff of the owning workspace, without being enrolled.
  EXPECT_EQ(server_->get(file, publisher_).status, 200);
}

}  // namespace
}  // namespace quillara::testing
