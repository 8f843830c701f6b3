/*
 * Fills an empty database with the demo workspace described by compiled-in JSON: tenants, people,
 * public pages, classes, books, enrolments, licences, practice history, assignments,
 * notifications, conversations and events. seed_demo_if_empty runs only when no tenant exists, and
 * it runs a Seeder inside one transaction. Seeder::run calls its steps in a fixed order because
 * later steps read what earlier ones wrote. In particular, book() fills questions_, which history,
 * activity and the publisher history draw on. All times are offsets from SeedInput::now, turned
 * into ISO text by relative() and at().
 */
#include "db/seed/demo_seed.hpp"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "core/calendar_rules.hpp"
#include "core/content.hpp"
#include "core/grading.hpp"
#include "core/retention.hpp"
#include "core/uploads.hpp"
#include "db/seed/publisher_history.hpp"
#include "embedded.hpp"
#include "repo/assignment_repo.hpp"
#include "repo/book_repo.hpp"
#include "repo/class_repo.hpp"
#include "repo/license_repo.hpp"
#include "repo/notification_repo.hpp"
#include "repo/public_page_repo.hpp"
#include "repo/study_repo.hpp"
#include "repo/tenant_repo.hpp"
#include "repo/user_repo.hpp"
#include "service/media_service.hpp"

// The workspace itself (tenants, people, classes, books, assignments) is data, compiled in from
// server/seed/; this file only turns it into rows, with times relative to the moment of seeding
// and the practice history that follows from the books' questions.
namespace quillara::seed {

namespace fs = std::filesystem;
using nlohmann::json;
using std::chrono::days;
using std::chrono::hours;

namespace {

const json& workspace() {
  // The text is parsed once, on first use, and kept for the life of the process; every step and
  // demo_accounts read this same object.
  static const json data = json::parse(embedded::demo_workspace());
  return data;
}

// A time relative to `now` written as "-400d", "+3d" or "-20h".
TimePoint relative(const SeedInput& in, const std::string& offset) {
  // Everything but the final character is the signed amount, which stol reads with its sign. A
  // trailing 'h' counts hours, and any other suffix counts days: "-20h" is now minus 20 hours, and
  // "+3d" is now plus three days.
  const long amount = std::stol(offset.substr(0, offset.size() - 1));
  return offset.ends_with('h') ? in.now + hours(amount) : in.now + days(amount);
}

// An absent key yields nullopt, so the column is stored as NULL; a present key must hold a JSON
// string, or get throws.
std::optional<std::string> optional_text(const json& record, const char* key) {
  if (!record.contains(key)) {
    return std::nullopt;
  }
  return record.at(key).get<std::string>();
}

// The Seeder keeps references to the connection and the input, so it must not outlive either. Its
// only own state is now_ and the question lists gathered by book().
class Seeder {
 public:
  Seeder(db::Connection& conn, const SeedInput& in) : conn_(conn), in_(in), now_(to_iso(in.now)) {}

  // Tenants and people come first because the later rows refer to them, and books come before
  // enrolments and practice because those steps need the book rows and questions_.
  void run() {
    tenants();
    people();
    public_pages();
    classes();
    for (const auto& book : embedded::demo_books()) {
      this->book(json::parse(book));
    }
    enrolments();
    licenses();
    history();
    activity();
    // The publisher history is optional; without that record the step is skipped.
    if (workspace().contains("publisher_history")) {
      seed_publisher_history(conn_, workspace().at("publisher_history"), in_.now, questions_);
    }
    assignments();
    notifications();
    conversations();
    events();
  }

 private:
  std::string at(const std::string& offset) const { return to_iso(relative(in_, offset)); }

  // Copies a generated asset into the media folder and registers it; returns its media path.
  std::string place_asset(const std::string& asset, const std::string& rel) {
    const fs::path from = in_.assets_dir / asset;
    const fs::path to = in_.media_dir / rel;
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    // If the copy fails, the error is only logged and the file is not registered, but the media
    // path is returned anyway, so seeding goes on.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::cerr << "quillara-server: demo asset " << from.string() << " is missing ("
                << ec.message() << "); build the demo assets first" << std::endl;
    } else {
      service::MediaService::register_file(conn_, rel, content_type_for_path(rel),
                                           fs::file_size(to), now_);
    }
    return "/media/" + rel;
  }

  void tenants() {
    repo::TenantRepo repo(conn_);
    for (const auto& t : workspace().at("tenants")) {
      repo::TenantRow row;
      row.id = t.at("id");
      row.slug = t.at("slug");
      row.name = t.at("name");
      row.kind = t.at("kind");
      // When "plan" is absent, the TenantRow's default plan is kept.
      row.plan = t.value("plan", row.plan);
      row.consent_dpa = t.value("consent_dpa", false);
      if (t.contains("logo")) {
        row.logo_url = place_asset(t.at("logo").at("asset"), t.at("logo").at("path"));
      }
      row.brand_color = optional_text(t, "brand_color");
      row.brand_color_dark = optional_text(t, "brand_color_dark");
      row.theme_preset_id = optional_text(t, "theme_preset_id");
      row.branding = t.value("branding", json::object());
      row.created_at = at(t.at("created"));
      repo.insert(row);
    }
  }

  // Accounts and memberships were created an hour apart, in list order.
  void people() {
    repo::UserRepo users(conn_);
    int n = 0;
    for (const auto& p : workspace().at("people")) {
      repo::UserRow u;
      u.id = p.at("id");
      u.email = p.at("email");
      u.display_name = p.at("name");
      u.locale = p.value("locale", "en");
      u.minor = p.value("minor", false);
      u.must_change_password = p.value("must_change_password", false);
      u.password_hash = in_.password_hash;
      // Account n was created 250 days ago plus n hours: the first account at now−250d, the third
      // at now−250d+2h.
      u.created_at = to_iso(in_.now - (days(250) - hours(n)));
      users.insert(u);
      int k = 0;
      for (const auto& m : p.at("memberships")) {
        users.add_membership(u.id, m.at("tenant"), m.at("role"),
                             to_iso(in_.now - (days(240) - hours(n) - days(k++ * 30))));
        if (m.value("proof_reader", false)) {
          users.set_proof_reader(u.id, m.at("tenant"), true);
        }
      }
      ++n;
    }
    // Links are added only after every account exists, since both ends of a link must name seeded
    // users.
    for (const auto& link : workspace().at("links")) {
      users.link_learner(link.at("who"), link.at("learner"), link.at("relation"));
    }
  }

  // Publisher pages' words and the profiles people chose to make public.
  void public_pages() {
    repo::PublicPageRepo pages(conn_);
    for (const auto& t : workspace().at("tenants")) {
      if (t.contains("public_page")) {
        const auto& page = t.at("public_page");
        pages.insert_publisher_page(
            {t.at("id"), page.value("about", json("")), optional_text(page, "website"), now_});
      }
    }
    for (const auto& p : workspace().at("people")) {
      if (p.contains("public_profile")) {
        const auto& profile = p.at("public_profile");
        repo::PublicProfileRow row;
        row.user_id = p.at("id");
        row.slug = profile.at("slug");
        row.visible = profile.value("visible", false);
        row.headline = profile.value("headline", "");
        row.about = profile.value("about", "");
        row.show_publishers = profile.value("show_publishers", false);
        row.updated_at = now_;
        pages.insert_profile(row);
      }
    }
  }

  void classes() {
    for (const auto& c : workspace().at("classes")) {
      repo::ClassRepo(conn_).insert({c.at("id"), c.at("tenant"), c.at("teacher"), c.at("name"),
                                     optional_text(c, "grade"), at(c.at("created"))});
    }
    // Member rows are written in a second pass, after all the class rows.
    for (const auto& c : workspace().at("classes")) {
      for (const auto& learner : c.at("learners")) {
        conn_.run("INSERT INTO class_members (class_id, learner_id) VALUES (?, ?)",
                  c.at("id").get<std::string>(), learner.get<std::string>());
      }
    }
  }

  // Chapters, pages and components take ids derived from the book's: bk-x-c1-p2-k3.
  void book(const json& b) {
    repo::BookRepo books(conn_);
    const std::string id = b.at("id");
    const std::string cover = b.at("cover");
    repo::BookRow row;
    row.id = id;
    row.tenant_id = b.at("tenant");
    row.title = b.at("title");
    row.description = b.at("description");
    row.authors = b.at("authors");
    row.cover_url = place_asset("cover-" + cover + ".svg", "public/covers/" + cover + ".svg");
    row.version = b.at("version");
    row.status = b.at("status");
    const std::string updated = b.at("updated");
    // A book was created 30 days before its last update, so "updated": "-10d" gives created
    // now−40d and updated now−10d.
    row.created_at = to_iso(relative(in_, updated) - days(30));
    row.updated_at = at(updated);
    if (row.status == "published") {
      // Only published books get a publication time, equal to their last update.
      row.published_at = row.updated_at;
    }
    books.insert_book(row);
    for (const auto& file : b.value("media", json::array())) {
      place_asset(file, "books/" + id + "/" + file.get<std::string>());
    }
    int c = 0;
    for (const auto& chapter : b.at("chapters")) {
      // The counters are pre-incremented, so the ids and the stored positions both start at 1.
      const std::string chapter_id = id + "-c" + std::to_string(++c);
      books.insert_chapter(chapter_id, id, c, chapter.at("title"));
      int p = 0;
      for (const auto& page : chapter.at("pages")) {
        const std::string page_id = chapter_id + "-p" + std::to_string(++p);
        books.insert_page(page_id, chapter_id, p, page.at("title"));
        int k = 0;
        for (const auto& component : page.at("components")) {
          const std::string component_id = page_id + "-k" + std::to_string(++k);
          const std::string kind = component.at("kind");
          books.insert_component(component_id, page_id, k, kind, component.at("payload"));
          // Components whose kind begins with "quiz-" are the book's questions. They are kept in
          // reading order under the book id for history, activity and the publisher history.
          if (kind.starts_with("quiz-")) {
            questions_[id].push_back(component_id);
          }
        }
      }
    }
  }

  // Scans the whole tenant list on each call; it is true only for a tenant whose kind is "school".
  static bool is_school(const std::string& tenant) {
    const auto& all = workspace().at("tenants");
    return std::any_of(all.begin(), all.end(), [&](const json& t) {
      return t.at("id") == tenant && t.at("kind") == "school";
    });
  }

  // School-wide enrolments reach every learner of the school; the others name their learner.
  void enrolments() {
    repo::StudyRepo study(conn_);
    const auto& list = workspace().at("enrolments");
    for (const auto& p : workspace().at("people")) {
      // A learner who starts with an empty shelf (the storefront's demo shopper).
      if (!p.value("school_books", true)) {
        continue;
      }
      for (const auto& m : p.at("memberships")) {
        // A learner in a publisher's workspace is not a school's pupil.
        if (m.at("role") != "learner" || !is_school(m.at("tenant"))) {
          continue;
        }
        // Every enrolment marked school_learners is given to this learner once for each school
        // learner membership they hold, with the school as tenant.
        for (const auto& e : list) {
          if (e.value("school_learners", false)) {
            study.enroll(p.at("id"), e.at("book"), m.at("tenant").get<std::string>(),
                         at(e.at("created")));
          }
        }
      }
    }
    // A learner's own book is a direct licence, given to their address.
    repo::UserRepo users(conn_);
    repo::LicenseRepo licenses(conn_);
    for (const auto& e : list) {
      if (e.contains("learner")) {
        // The entry's learner must name a seeded user, because the result is dereferenced
        // unchecked; the grant goes to that user's email.
        const auto user = users.by_id(e.at("learner"));
        licenses.add_grant(e.at("book"), user->email, at(e.at("created")));
      }
    }
  }

  // Schools' seat licences; the seats in use are the school's enrolments.
  void licenses() {
    repo::LicenseRepo repo(conn_);
    for (const auto& l : workspace().value("licenses", json::array())) {
      repo::SeatLicenseRow row;
      row.id = l.at("id");
      row.publisher_tenant_id = l.at("publisher");
      row.school_tenant_id = l.at("school");
      row.book_id = l.at("book");
      row.status = l.at("status");
      row.valid_from = at(l.at("from"));
      row.valid_until = at(l.at("until"));
      row.seats_total = l.at("seats");
      // A seat licence counts as created on the day it becomes valid.
      row.created_at = row.valid_from;
      repo.insert(row);
    }
  }

  // Some history for learner@: answers over the last days, two questions still to review;
  // and learner4@'s answers to the percentages warm-up.
  void history() {
    int step = 0;
    // At most the first eight questions of bk-light are answered.
    for (const auto& question : questions_["bk-light"]) {
      if (step >= 8) {
        break;
      }
      // step/2 moves the day back every second step, and step subtracts hours: step 0 is now−6d,
      // step 1 is now−6d−1h, step 2 is now−5d−2h, and step 7 is now−3d−7h. Steps 1, 4 and 7 are
      // answered wrong.
      const auto when = in_.now - days(6 - step / 2) - hours(step);
      record("u-learner", "bk-light", question, step % 3 != 1, when);
      ++step;
    }
    const auto& warm_up = questions_["bk-numbers"];
    // bk-numbers must have at least three questions, since the indexes are unchecked.
    record("u-learner4", "bk-numbers", warm_up[0], true, in_.now - days(3));
    record("u-learner4", "bk-numbers", warm_up[1], false, in_.now - days(3) + hours(1));
    record("u-learner4", "bk-numbers", warm_up[2], true, in_.now - days(3) + hours(2));
  }

  // The classes' practice over the last 30 days, spread evenly up to each entry's last answer.
  // A fixed pseudo-random sequence decides which answers were right, so every fresh demo shows
  // the same figures; a learner is right half as often in their hard chapters.
  void activity() {
    // A fixed seed with the same linear congruential step as publisher_history's Sequence. The
    // state carries over from one entry to the next, so reordering the activity list changes every
    // later verdict.
    std::uint32_t state = 20261;
    for (const auto& a : workspace().at("activity")) {
      const std::string learner = a.at("learner");
      const std::string book = a.at("book");
      const auto& questions = questions_[book];
      const int n = a.at("answers");
      const double skill = a.at("skill");
      const auto hard = a.value("hard_chapters", std::vector<int>{});
      const auto first = in_.now - days(30);
      const auto span = relative(in_, a.at("last")) - first;
      for (int i = 0; i < n; ++i) {
        const auto& question =
            questions[(static_cast<std::size_t>(i) * 7 + learner.size()) % questions.size()];
        // Question ids read "<book>-c<chapter>-p<page>-k<n>".
        const int chapter = std::stoi(question.substr(book.size() + 2));
        const bool is_hard = std::find(hard.begin(), hard.end(), chapter) != hard.end();
        state = state * 1103515245U + 12345U;
        const bool correct =
            static_cast<double>((state >> 16) % 1000) < (is_hard ? skill / 2 : skill) * 1000;
        // Answers are spaced span/n apart and the last lands exactly on "last". With n = 4 and
        // last "-2d", the 28-day span puts the answers at now−23d, −16d, −9d and −2d.
        record(learner, book, question, correct, first + span * (i + 1) / n);
      }
    }
  }

  // Stores an answer as the learner would have given it: the first choice the server grades as
  // wanted, so the stored verdict is the server's own grading of the stored choice (a question
  // with no right choice can only be answered wrong).
  void record(const std::string& user, const std::string& book_id, const std::string& question,
              bool want_correct, TimePoint when) {
    repo::BookRepo books(conn_);
    repo::StudyRepo study(conn_);
    const auto place = books.component(book_id, question);
    // A question id with no stored component is silently skipped.
    if (!place) {
      return;
    }
    long long chosen = 0;
    // If no choice matches the wanted verdict, the choice stays 0, and the verdict is recomputed
    // from that choice rather than taken from want_correct.
    for (std::size_t i = 0; i < choice_count(place->payload); ++i) {
      if (is_correct_choice(place->payload, static_cast<long long>(i)) == want_correct) {
        chosen = static_cast<long long>(i);
        break;
      }
    }
    const bool correct = is_correct_choice(place->payload, chosen);
    study.insert_answer({user, book_id, question, correct, chosen,
                         topic_of(place->chapter_id, place->chapter_title), to_iso(when)});
    const auto item = study.retention_item(user, question);
    std::optional<RetentionState> before;
    if (item) {
      before = item->state;
    }
    // The retention state advances from the stored one, or from none for a first answer. When
    // retention_after_answer gives nothing, no row is saved, and a new row takes the id
    // "r-demo-<user>-<question>".
    if (auto after = retention_after_answer(before, correct, when)) {
      auto row = item.value_or(repo::RetentionRow{
          "r-demo-" + user + "-" + question, book_id, question, place->page_id, {}});
      row.state = *after;
      study.save_retention_item(user, row);
    }
  }

  void assignments() {
    repo::AssignmentRepo repo(conn_);
    for (const auto& a : workspace().at("assignments")) {
      // Assignments refer to classes, books and teachers, which are already seeded at this point.
      repo.insert({a.at("id"), a.at("tenant"), a.at("class").get<std::string>(), a.at("book"),
                   a.at("pages").get<std::vector<std::string>>(), a.at("teacher"), a.at("title"),
                   optional_text(a, "description"), at(a.at("due")), at(a.at("created"))});
    }
    for (const auto& s : workspace().at("submissions")) {
      std::optional<std::string> graded;
      if (s.contains("graded")) {
        graded = at(s.at("graded"));
      }
      repo.save_submission({s.at("id"), s.at("assignment"), s.at("learner"), s.at("right"),
                            s.at("wrong"), s.at("score").get<double>(), s.at("status"),
                            optional_text(s, "teacher_note"), at(s.at("submitted")), graded});
    }
  }

  void notifications() {
    repo::NotificationRepo repo(conn_);
    for (const auto& n : workspace().at("notifications")) {
      repo.insert(n.at("id"), n.at("user"), n.at("kind"), n.at("title"), n.at("body"), n.at("link"),
                  at(n.at("created")));
      if (n.contains("read")) {
        // read_at is set in a separate update because insert takes no read time; notifications
        // without "read" stay unread.
        conn_.run("UPDATE notifications SET read_at = ? WHERE id = ?", at(n.at("read")),
                  n.at("id").get<std::string>());
      }
    }
  }

  // Messages are stored in list order, so their ids follow the order they were sent in; every
  // member has read all but the last message written by someone else.
  void conversations() {
    for (const auto& c : workspace().at("conversations")) {
      const std::string id = c.at("id");
      conn_.run(
          "INSERT INTO conversations (id, kind, title, created_by, created_at) "
          "VALUES (?, 'direct', NULL, ?, ?)",
          id, c.at("created_by").get<std::string>(), at(c.at("created")));
      for (const auto& member : c.at("members")) {
        conn_.run("INSERT INTO conversation_members (conversation_id, user_id) VALUES (?, ?)", id,
                  member.get<std::string>());
      }
      std::string last_at;
      for (const auto& m : c.at("messages")) {
        last_at = at(m.at("at"));
        const std::string author = m.at("from");
        conn_.run(
            "INSERT INTO messages (conversation_id, author_id, body, sent_at) VALUES (?, ?, ?, ?)",
            id, author, m.at("body").get<std::string>(), last_at);
        // Example with members A and B and messages from A, B, A with rowids m, m+1, m+2. A ends
        // at m+2, and B at m+1, so B still has A's last message to read. The step relies on the
        // messages of one conversation getting consecutive rowids.
        const auto message_id = conn_.last_insert_rowid();
        conn_.run(
            "UPDATE conversation_members SET last_read_id = ? "
            "WHERE conversation_id = ? AND user_id = ?",
            message_id, id, author);
        // The others had read up to the message before this one.
        conn_.run(
            "UPDATE conversation_members SET last_read_id = ? "
            "WHERE conversation_id = ? AND user_id <> ?",
            message_id - 1, id, author);
      }
      conn_.run("UPDATE conversations SET last_message_at = ? WHERE id = ?", last_at, id);
    }
  }

  // Timed events last "hours"; all-day ones cover the UTC day of their start.
  void events() {
    for (const auto& e : workspace().at("events")) {
      const auto start = relative(in_, e.at("start"));
      const bool all_day = e.value("all_day", false);
      std::optional<std::string> start_date;
      std::optional<std::string> end_date;
      std::string starts_at = to_iso(start);
      // A timed event lasts one hour when "hours" is absent.
      std::string ends_at = to_iso(start + hours(e.value("hours", 1)));
      if (all_day) {
        // The first ten characters of the ISO text are the UTC date. An all-day event spans that
        // date's first and last second, with an end_date of the following day.
        start_date = starts_at.substr(0, 10);
        end_date = add_days(*start_date, 1);
        starts_at = *start_date + "T00:00:00.000Z";
        ends_at = *start_date + "T23:59:59.000Z";
      }
      conn_.run(
          "INSERT INTO events (id, owner_id, class_id, kind, title, starts_at, ends_at, all_day, "
          "start_date, end_date, created_at, updated_at) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          e.at("id").get<std::string>(), e.at("owner").get<std::string>(),
          optional_text(e, "class"), e.at("kind").get<std::string>(),
          e.at("title").get<std::string>(), starts_at, ends_at, all_day, start_date, end_date, now_,
          now_);
    }
  }

  db::Connection& conn_;
  const SeedInput& in_;
  std::string now_;
  // Filled only by book(), in reading order per book.
  std::map<std::string, std::vector<std::string>> questions_;  // book id → question ids
};

}  // namespace

const std::vector<DemoAccount>& demo_accounts() {
  // Built once from the same parsed workspace, in the people's list order.
  static const std::vector<DemoAccount> list = [] {
    std::vector<DemoAccount> out;
    for (const auto& p : workspace().at("people")) {
      out.push_back({p.at("email"), p.at("description")});
    }
    return out;
  }();
  return list;
}

bool seed_demo_if_empty(db::Connection& conn, const SeedInput& in) {
  {
    auto st = conn.prepare("SELECT COUNT(*) FROM tenants");
    // Any existing tenant means the data folder is already in use, and nothing is seeded.
    if (st->step() && st->int64(0) > 0) {
      return false;
    }
  }
  // Commit comes only after every step has returned; an exception from a step leaves before
  // tx.commit().
  db::Transaction tx(conn);
  Seeder(conn, in).run();
  tx.commit();
  return true;
}

}  // namespace quillara::seed
