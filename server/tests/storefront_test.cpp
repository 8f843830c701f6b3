// The public catalogue: what anyone may see without a token, how it pages and searches, and
// the installers served beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

#include "db/database.hpp"
#include "repo/book_repo.hpp"
#include "repo/public_page_repo.hpp"
#include "repo/tenant_repo.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

// Keeps the reply's order, so comparisons against a vector also check ordering.
std::vector<std::string> ids(const nlohmann::json& list) {
  std::vector<std::string> out;
  for (const auto& b : list) out.push_back(b["book_id"]);
  return out;
}

class Storefront : public ::testing::Test {
 protected:
  // Installers live in a process-id-named temporary folder handed to the server. The server starts
  // first, so its data folder exists, and the rows below are then written straight into its
  // database file through a second connection.
  static void SetUpTestSuite() {
    installers_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("quillara-installers-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*installers_);
    // "!<arch>\n" is 8 bytes and "xyz" 3, giving the 11-byte Content-Length checked later.
    std::ofstream(*installers_ / "Quillara-linux-amd64.deb", std::ios::binary) << "!<arch>\nxyz";
    server_ = new TestServer([](Options& o) { o.installers_dir = *installers_; });
    // A school's own published book and a publisher's book under review: neither is public.
    db::Database db(server_->data_dir() / "data" / "quillara.db", 1);
    auto conn = db.acquire();
    repo::BookRepo books(*conn);
    auto book = [](std::string id, std::string tenant, std::string status) {
      repo::BookRow b;
      b.id = std::move(id);
      b.tenant_id = std::move(tenant);
      b.title = {{"en", "Private " + b.id}};
      b.description = "";
      b.authors = nlohmann::json::array();
      b.status = std::move(status);
      b.created_at = b.updated_at = "2026-01-01T00:00:00Z";
      b.published_at = "2030-01-01T00:00:00Z";  // would sort first if it were listed
      return b;
    };
    // One book is published but belongs to a school tenant, the other belongs to a publisher but
    // is only in review. The storefront must hide both.
    books.insert_book(book("bk-school-own", "t-riverside", "published"));
    books.insert_book(book("bk-in-review", "t-inkwell", "review"));
    // A publisher with nothing published yet, and a minor who switched a profile on.
    repo::TenantRow quiet;
    quiet.id = "t-quiet";
    quiet.slug = "quiet";
    quiet.name = "Quiet Press";
    quiet.kind = "publisher";
    quiet.created_at = "2026-01-01T00:00:00Z";
    repo::TenantRepo(*conn).insert(quiet);
    // The profile is switched on for a user the seed treats as a minor; the profile route must
    // still refuse it.
    repo::PublicProfileRow minor;
    minor.user_id = "u-learner8";  // a minor in the demo workspace
    minor.slug = "sofie";
    minor.visible = true;
    minor.headline = "Hi";
    minor.updated_at = "2026-01-01T00:00:00Z";
    repo::PublicPageRepo(*conn).insert_profile(minor);
  }
  // The server is deleted before the folder it serves installers from is removed.
  static void TearDownTestSuite() {
    delete server_;
    std::filesystem::remove_all(*installers_);
    delete installers_;
  }
  static TestServer* server_;
  static std::filesystem::path* installers_;
};
TestServer* Storefront::server_ = nullptr;
std::filesystem::path* Storefront::installers_ = nullptr;

TEST_F(Storefront, ListsOnlyPublishedBooksOfPublishersWithoutTheirContent) {
  const auto all = server_->get("/api/public/marketplace");
  ASSERT_EQ(all.status, 200);
  const auto listed = ids(all.json);
  // Compared as sets, because this test does not fix the listing order.
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
            (std::set<std::string>{"bk-light", "bk-numbers", "bk-harbor-poems"}));
  // The total header counts every match, here the three listed books.
  EXPECT_EQ(all.header("X-Total-Count"), "3");
  EXPECT_EQ(all.header("Cache-Control"), "public, no-cache");
  // Sending back the ETag just received revalidates to 304 with no new body.
  const auto again = server_->request("GET", "/api/public/marketplace", "", "",
                                      {{"If-None-Match", all.header("ETag")}});
  EXPECT_EQ(again.status, 304);
  // Listing entries name their publisher but leave the chapters out.
  for (const auto& entry : all.json) {
    EXPECT_FALSE(entry.contains("chapters")) << entry.dump();
    EXPECT_TRUE(entry.contains("publisher_slug"));
  }
  // Neither a draft, a book under review nor a school's own book opens on its own either.
  for (const auto* id : {"bk-ocean", "bk-in-review", "bk-school-own", "nope"}) {
    // Hidden books and an id that never existed answer alike with 404.
    EXPECT_EQ(server_->get(std::string("/api/public/marketplace/") + id).status, 404) << id;
  }
  const auto one = server_->get("/api/public/marketplace/bk-light");
  ASSERT_EQ(one.status, 200);
  EXPECT_EQ(one.json["publisher_slug"], "inkwell");
  EXPECT_FALSE(one.json.contains("chapters"));
}

TEST_F(Storefront, PagesAndSearchesTheCatalogue) {
  // The unfiltered order is the reference, so each paging case below is written against whatever
  // order the server uses.
  const auto all = ids(server_->get("/api/public/marketplace").json);
  ASSERT_EQ(all.size(), 3u);
  struct Case {
    std::string query;
    std::vector<std::string> expected;
    std::string total;
  };
  // The total header counts matches before paging: offset 5 returns nothing with a total of 3. Two
  // books match "inkwell", and with limit=1 the expected one is the first of them in the
  // unfiltered order, all[1] only when all[0] is the harbor book.
  const std::vector<Case> cases = {
      {"limit=2", {all[0], all[1]}, "3"},
      {"limit=2&offset=2", {all[2]}, "3"},
      {"offset=5", {}, "3"},
      {"q=HARBOR", {"bk-harbor-poems"}, "1"},  // publisher name, any case
      {"q=poems", {"bk-harbor-poems"}, "1"},   // title
      {"q=inkwell&limit=1", {all[0] == "bk-harbor-poems" ? all[1] : all[0]}, "2"},
      {"q=private", {}, "0"},  // hidden books are not found by search either
  };
  for (const auto& c : cases) {
    const auto page = server_->get("/api/public/marketplace?" + c.query);
    ASSERT_EQ(page.status, 200) << c.query;
    EXPECT_EQ(ids(page.json), c.expected) << c.query;
    EXPECT_EQ(page.header("X-Total-Count"), c.total) << c.query;
  }
  // A negative, over-large, non-numeric or fractional value is a 400, not clamped or ignored.
  for (const auto* bad : {"limit=-1", "limit=201", "offset=x", "limit=1.5"}) {
    EXPECT_EQ(server_->get(std::string("/api/public/marketplace?") + bad).status, 400) << bad;
  }
}

TEST_F(Storefront, ServesBuiltInstallersWithTheirSize) {
  const auto head = server_->request("HEAD", "/downloads/Quillara-linux-amd64.deb");
  ASSERT_EQ(head.status, 200);
  EXPECT_EQ(head.header("Content-Length"), "11");
  EXPECT_EQ(head.header("Content-Type"), "application/vnd.debian.binary-package");
  EXPECT_EQ(server_->get("/downloads/Quillara-linux-amd64.deb").body, "!<arch>\nxyz");
  EXPECT_EQ(server_->request("HEAD", "/downloads/Quillara.dmg").status, 404);
  // A path with a parent step does not reach the installer file and answers 404.
  EXPECT_EQ(server_->get("/downloads/../Quillara-linux-amd64.deb").status, 404);
}

TEST_F(Storefront, PublisherPagesListOnlyThePublishersPublishedBooks) {
  const auto inkwell = server_->get("/api/public/publishers/inkwell");
  ASSERT_EQ(inkwell.status, 200);
  EXPECT_EQ(inkwell.header("Cache-Control"), "public, no-cache");
  EXPECT_FALSE(inkwell.header("ETag").empty());
  EXPECT_EQ(inkwell.json["name"], "Inkwell Editions");
  // The count matches the two published books listed below, not the publisher's drafts or its book
  // in review.
  EXPECT_EQ(inkwell.json["book_count"], 2);
  // Drafts (bk-ocean, bk-weather) and the book under review stay out.
  const auto listed = ids(inkwell.json["books"]);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
            (std::set<std::string>{"bk-light", "bk-numbers"}));
  EXPECT_FALSE(inkwell.json["books"][0].contains("chapters"));
  EXPECT_TRUE(inkwell.json["about"].contains("en"));
  EXPECT_EQ(inkwell.json["website"], "https://inkwell.example");
  // Internal tenant fields, the id included, must not appear on the public page.
  for (const auto* hidden : {"plan", "consent_dpa", "data_region", "id"}) {
    EXPECT_FALSE(inkwell.json.contains(hidden)) << hidden;
  }
  EXPECT_EQ(ids(server_->get("/api/public/publishers/harbor").json["books"]),
            std::vector<std::string>{"bk-harbor-poems"});

  // A school (even with a published book of its own), the platform, a publisher without a
  // published book, a slug in other letter case and a malformed slug read as unknown.
  for (const auto* slug : {"riverside", "platform", "quiet", "Inkwell", "nope", "in%20kwell"}) {
    EXPECT_EQ(server_->get(std::string("/api/public/publishers/") + slug).status, 404) << slug;
  }
}

TEST_F(Storefront, ProfilesShowOnlyWhatTheirOwnerMadePublic) {
  const auto paula = server_->get("/api/public/profiles/paula-inkwell");
  ASSERT_EQ(paula.status, 200);
  EXPECT_EQ(paula.header("Cache-Control"), "public, no-cache");
  std::set<std::string> keys;
  // Collecting the top-level keys makes the comparison exact, so any added field fails the test.
  for (const auto& [key, value] : paula.json.items()) keys.insert(key);
  EXPECT_EQ(keys,
            (std::set<std::string>{"slug", "display_name", "headline", "about", "publishers"}));
  EXPECT_EQ(paula.json["display_name"], "Paula Inkwell");
  EXPECT_EQ(paula.json["publishers"],
            nlohmann::json::parse(R"([{"slug": "inkwell", "name": "Inkwell Editions"}])"));
  // No address from the demo mail domain may appear anywhere in the body.
  EXPECT_EQ(paula.body.find("@demo.quillara.test"), std::string::npos);

  // Hidden, a minor's, unknown, other letter case, malformed: one and the same 404.
  for (const auto* slug : {"tomas-berg", "sofie", "nobody", "Paula-Inkwell", "paula_inkwell"}) {
    const auto reply = server_->get(std::string("/api/public/profiles/") + slug);
    EXPECT_EQ(reply.status, 404) << slug;
    EXPECT_EQ(reply.json["error"], "not_found") << slug;
  }
}

}  // namespace
}  // namespace quillara::testing
