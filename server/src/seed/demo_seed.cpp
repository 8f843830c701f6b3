/*
 * Fills an empty database with a demo in a single transaction: four workspaces, the people and
 * their memberships, two classes, four books, enrolments, answer history with retention items,
 * assignments, hand-ins and notifications. Books are built through BookBuilder, which derives
 * chapter, page and component ids from the book id and keeps the ids of quiz components in the
 * order they were added. The answer history and the hand-ins later read those lists, and the
 * assignments name page ids that follow the same scheme, so changing the book layout shifts what
 * they point at. Assets are copied into the media folder and registered as they are placed.
 * demo_accounts lists the same people for display.
 */
#include "seed/demo_seed.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "core/rules.h"
#include "repo/assignment_repo.h"
#include "repo/book_repo.h"
#include "repo/notification_repo.h"
#include "repo/study_repo.h"
#include "repo/tenant_repo.h"
#include "repo/user_repo.h"
#include "service/media_service.h"

namespace quillara::seed {

namespace fs = std::filesystem;
using nlohmann::json;
using std::chrono::days;
using std::chrono::hours;

namespace {

// One demo user. The trailing fields have defaults, so most entries give only id, email, name,
// description and memberships.
struct Person {
  const char* id;
  const char* email;
  const char* name;
  const char* description;
  std::vector<std::pair<const char*, const char*>> memberships;  // tenant, role
  bool must_change_password = false;
  bool minor = false;
  const char* locale = "en";
};

// Built once on first call and shared by demo_accounts, the user inserts and the enrolment loop.
// Each person's position in the list sets their creation time, one hour apart.
const std::vector<Person>& people() {
  static const std::vector<Person> list = {
      {"u-super",
       "super@demo.quillara.test",
       "Sam Operator",
       "platform administrator",
       {{"t-platform", "super_admin"}}},
      {"u-publisher",
       "publisher@demo.quillara.test",
       "Paula Inkwell",
       "publisher owner",
       {{"t-inkwell", "publisher_owner"}}},
      {"u-editor",
       "editor@demo.quillara.test",
       "Eddie Margin",
       "publisher editor",
       {{"t-inkwell", "publisher_editor"}}},
      {"u-publisher2",
       "publisher2@demo.quillara.test",
       "Hana Harbor",
       "owner of a second publisher",
       {{"t-harbor", "publisher_owner"}}},
      {"u-admin",
       "admin@demo.quillara.test",
       "Alma Rivers",
       "school administrator",
       {{"t-riverside", "school_admin"}}},
      {"u-teacher",
       "teacher@demo.quillara.test",
       "Tomas Berg",
       "teacher of class 7A",
       {{"t-riverside", "teacher"}}},
      {"u-teacher2",
       "teacher2@demo.quillara.test",
       "Tara Quinn",
       "teacher of class 7B",
       {{"t-riverside", "teacher"}}},
      {"u-learner",
       "learner@demo.quillara.test",
       "Lena Park",
       "learner, class 7A",
       {{"t-riverside", "learner"}}},
      {"u-learner2",
       "learner2@demo.quillara.test",
       "Leo Martins",
       "learner, class 7A",
       {{"t-riverside", "learner"}}},
      {"u-learner3",
       "learner3@demo.quillara.test",
       "Mia Novak",
       "learner, class 7A",
       {{"t-riverside", "learner"}}},
      {"u-learner4",
       "learner4@demo.quillara.test",
       "Noah Okafor",
       "learner, class 7A",
       {{"t-riverside", "learner"}}},
      {"u-learner5",
       "learner5@demo.quillara.test",
       "Ines Duarte",
       "learner, class 7B",
       {{"t-riverside", "learner"}}},
      {"u-learner6",
       "learner6@demo.quillara.test",
       "Jonas Weber",
       "learner, class 7B",
       {{"t-riverside", "learner"}}},
      {"u-learner7",
       "learner7@demo.quillara.test",
       "Ayla Demir",
       "learner, class 7B",
       {{"t-riverside", "learner"}},
       false,
       false,
       "tr"},
      {"u-learner8",
       "learner8@demo.quillara.test",
       "Sofie de Vries",
       "learner, class 7B (minor)",
       {{"t-riverside", "learner"}},
       false,
       true,
       "nl"},
      {"u-parent",
       "parent@demo.quillara.test",
       "Petra Park",
       "parent of learner@",
       {{"t-riverside", "parent"}}},
      {"u-coach",
       "coach@demo.quillara.test",
       "Carl Mentor",
       "coach of learner2@ and learner3@",
       {{"t-riverside", "coach"}}},
      {"u-multi",
       "multi@demo.quillara.test",
       "Morgan Reyes",
       "teacher at the school and editor at the publisher",
       {{"t-riverside", "teacher"}, {"t-inkwell", "publisher_editor"}}},
      {"u-newcomer",
       "newcomer@demo.quillara.test",
       "Nina Fresh",
       "learner who must choose a new password at first sign-in",
       {{"t-riverside", "learner"}},
       true},
  };
  return list;
}

// Copies a generated asset into the media folder and registers it; returns its media path.
std::string place_asset(db::Connection& conn, const SeedInput& in, const std::string& asset,
                        const std::string& rel, const std::string& now) {
  // `asset` is a file name in the assets folder; `rel` is the path under the media folder and also
  // the public path after "/media/".
  const fs::path from = in.assets_dir / asset;
  const fs::path to = in.media_dir / rel;
  std::error_code ec;
  // Only copy_file's result is checked: it writes to the same error code after create_directories,
  // so an earlier directory error is replaced by the copy outcome.
  fs::create_directories(to.parent_path(), ec);
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  // A missing asset does not stop the seed; it is logged and no media row is registered.
  if (ec) {
    std::cerr << "quillara-server: demo asset " << from.string() << " is missing (" << ec.message()
              << "); build the demo assets first" << std::endl;
  } else {
    // The size is read from the copied file at its destination.
    service::MediaService::register_file(conn, rel, content_type_for_path(rel), fs::file_size(to),
                                         now);
  }
  // The path is returned even when the copy failed, so the row that uses it is still written.
  return "/media/" + rel;
}

// Only the identity fields are filled; plan, branding and dates are set by the caller.
repo::TenantRow tenant(const char* id, const char* slug, const char* name, const char* kind) {
  repo::TenantRow t;
  t.id = id;
  t.slug = slug;
  t.name = name;
  t.kind = kind;
  return t;
}

// Builds a multilingual text object with English always present and Turkish or Dutch only when
// given, e.g. ml("Tides") gives {"en":"Tides"}.
json ml(const char* en, const char* tr = nullptr, const char* nl = nullptr) {
  json v = {{"en", en}};
  if (tr) {
    v["tr"] = tr;
  }
  if (nl) {
    v["nl"] = nl;
  }
  return v;
}

// Option ids are numbered from 1, and only the option whose index equals `correct` is marked
// correct. For example, three texts with correct = 2 mark only "o3"; a `correct` outside the range
// marks none.
json options(const std::vector<std::string>& texts, int correct,
             const std::vector<std::string>& rationales = {}) {
  json out = json::array();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    json o = {{"id", "o" + std::to_string(i + 1)},
              {"text", {{"en", texts[i]}}},
              {"correct", static_cast<int>(i) == correct}};
    // Rationales may be shorter than the options, and an empty one is left out, so {"", "why"}
    // gives only the second option a rationale.
    if (i < rationales.size() && !rationales[i].empty()) {
      o["rationale"] = {{"en", rationales[i]}};
    }
    out.push_back(std::move(o));
  }
  return out;
}

// Adds chapters, pages and components with ids derived from the book id.
class BookBuilder {
 public:
  // Calls must come in order: chapter, then page, then components. Numbering restarts below each
  // level, giving ids such as "bk-light-c2-p1-k3", and the numbers double as positions.
  BookBuilder(repo::BookRepo& books, std::string book_id)
      : books_(books), book_id_(std::move(book_id)) {}

  void chapter(const json& title) {
    ++chapter_;
    page_ = 0;
    chapter_id_ = book_id_ + "-c" + std::to_string(chapter_);
    // The chapter's number is passed both in its id and as its position.
    books_.insert_chapter(chapter_id_, book_id_, chapter_, title);
  }
  void page(const json& title) {
    ++page_;
    component_ = 0;
    page_id_ = chapter_id_ + "-p" + std::to_string(page_);
    books_.insert_page(page_id_, chapter_id_, page_, title);
  }
  // Any kind beginning with "quiz-" counts as a question, including quiz-listening.
  std::string add(const std::string& kind, const json& payload) {
    ++component_;
    std::string id = page_id_ + "-k" + std::to_string(component_);
    books_.insert_component(id, page_id_, component_, kind, payload);
    if (kind.rfind("quiz-", 0) == 0) {
      questions.push_back(id);
    }
    return id;
  }
  // The HTML is stored in English only.
  void text(const std::string& html) { add("rich-text", {{"html", {{"en", html}}}}); }
  void mcq(const std::string& stem, const std::vector<std::string>& opts, int correct,
           const std::string& explanation, const std::vector<std::string>& rationales = {}) {
    add("quiz-mcq", {{"stem", {{"en", stem}}},
                     {"options", options(opts, correct, rationales)},
                     {"explanation", {{"en", explanation}}}});
  }

  // Ids of every quiz component across the whole book, in the order they were added.
  std::vector<std::string> questions;

 private:
  repo::BookRepo& books_;
  std::string book_id_;
  std::string chapter_id_;
  std::string page_id_;
  int chapter_ = 0;
  int page_ = 0;
  int component_ = 0;
};

// One table entry for the generated chapters: options and the index of the correct one.
struct Question {
  const char* stem;
  std::vector<std::string> options;
  int correct;
  const char* explanation;
};

// Chapter 1 is written out with three pages. Chapters 2 and 3 are generated from the table below,
// two questions to a page, so each of them gets pages p1 to p3.
void light_book(BookBuilder& b, const std::string& figure_rays, const std::string& figure_prism,
                const std::string& tone) {
  b.chapter(ml("What light is", "Işık nedir", "Wat licht is"));
  b.page(ml("Rays and shadows", "Işınlar ve gölgeler", "Stralen en schaduwen"));
  b.add("rich-text",
        {{"html", ml("<h3>Light travels in straight lines</h3><p>A <strong>ray</strong> is the "
                     "path light takes. Where an object blocks the rays, a <em>shadow</em> "
                     "forms.</p>",
                     "<h3>Işık doğrular boyunca ilerler</h3><p>Bir <strong>ışın</strong>, "
                     "ışığın izlediği yoldur.</p>")}});
  b.add("image", {{"src", figure_rays},
                  {"alt", ml("Rays from a lamp passing a ball and casting a shadow")},
                  {"caption", ml("Figure 1.1 — a shadow is where the rays cannot reach.")}});
  b.mcq("Why does an object cast a shadow?",
        {"It blocks light travelling in straight lines", "It absorbs all sound",
         "It bends light around itself", "It produces darkness"},
        0, "Light travels in straight lines, so the region behind an opaque object gets none.",
        {"", "Sound has nothing to do with shadows.",
         "Light bending around objects would make shadows disappear, not appear.",
         "Darkness is only the absence of light."});
  // This question stores plain strings under "choices" and the correct index as the string "1", a
  // different payload shape from what mcq() writes.
  b.add("quiz-mcq", {{"stem", ml("Which material lets almost all light through?",
                                 "Hangi malzeme ışığın neredeyse tamamını geçirir?")},
                     {"choices", json::array({"Wood", "Clear glass", "Steel", "Cardboard"})},
                     {"correct", "1"},
                     {"explanation", ml("Clear glass is transparent.")}});
  b.page(ml("How fast is light?", "Işık ne kadar hızlı?"));
  b.text(
      "<p>Light covers about <strong>300,000 km every second</strong> in empty space — "
      "from the Sun to the Earth in a little over eight minutes.</p>");
  b.add("callout", {{"tone", "tip"},
                    {"title", ml("Remember", "Unutma")},
                    {"body", ml("Lightning is seen before thunder is heard: light is much "
                                "faster than sound.")}});
  b.mcq("About how long does sunlight take to reach the Earth?",
        {"8 seconds", "8 minutes", "8 hours", "8 days"}, 1,
        "150 million km at 300,000 km/s is about 500 seconds.");
  b.add("divider", json::object());
  b.mcq("During a storm, why do you see lightning before you hear thunder?",
        {"Light travels faster than sound", "Thunder happens later", "Your eyes are faster",
         "Sound is blocked by clouds"},
        0, "Both start together; light arrives almost at once, sound at about 340 m/s.");
  b.page(ml("Listening corner", "Dinleme köşesi"));
  b.add("audio", {{"src", tone},
                  {"title", ml("A pure tone", "Saf bir ton")},
                  {"caption", ml("A 440 Hz tone, the A above middle C.")},
                  {"transcript", ml("<p>(A steady tone sounds for two seconds.)</p>")}});
  // The listening question and the audio share the same tone file.
  b.add("quiz-listening",
        {{"src", tone},
         {"intro", ml("Listen to the clip, then answer.", "Kaydı dinle, sonra cevapla.")},
         {"stem", ml("Does the pitch of the tone rise, fall or stay the same?")},
         {"options", options({"It rises", "It falls", "It stays the same"}, 2,
                             {"Listen again: the pitch does not change.", "", ""})},
         {"explanation", ml("The clip is a single steady 440 Hz tone.")}});
  // A video component is not a question, so it adds nothing to `questions`.
  b.add("video", {{"src", tone}, {"title", ml("Clip: the same tone as a media player")}});

  const std::vector<std::pair<json, std::vector<Question>>> chapters = {
      {ml("Reflection and refraction", "Yansıma ve kırılma", "Weerkaatsing en breking"),
       {{"A ray hits a mirror at 30° to the normal. At what angle to the normal does it leave?",
         {"15°", "30°", "60°", "90°"},
         1,
         "The angle of reflection equals the angle of incidence."},
        {"What is the line at right angles to a mirror's surface called?",
         {"The normal", "The ray", "The axis", "The focus"},
         0,
         "Angles of reflection and refraction are measured from the normal."},
        {"A straw in a glass of water looks bent. What causes this?",
         {"Refraction", "Reflection", "Absorption", "Diffraction"},
         0,
         "Light changes direction when it passes from water into air."},
        {"When light passes from air into glass, it…",
         {"speeds up and bends away from the normal", "slows down and bends towards the normal",
          "stops", "keeps the same speed"},
         1,
         "Glass is optically denser than air, so light slows and bends towards the normal."},
        {"Which surface gives the clearest reflection?",
         {"A polished mirror", "A sheet of paper", "A brick wall", "Rough wood"},
         0,
         "Smooth surfaces reflect rays regularly."},
        {"A periscope uses two…",
         {"lenses", "mirrors", "prisms of ice", "light bulbs"},
         1,
         "Two parallel mirrors turn the light twice."}}},
      {ml("Colour", "Renk", "Kleur"),
       {{"What does a prism do to white light?",
         {"Splits it into colours", "Makes it brighter", "Turns it into heat", "Stops it"},
         0,
         "Each colour bends by a slightly different amount."},
        {"Which colour bends the most in a prism?",
         {"Red", "Green", "Violet", "Yellow"},
         2,
         "Violet light has the shortest wavelength and is refracted most."},
        {"A red apple looks red because it…",
         {"reflects red light", "absorbs red light", "makes red light", "is warm"},
         0,
         "It absorbs the other colours and reflects red."},
        {"Mixing red, green and blue light gives…",
         {"black", "brown", "white", "purple"},
         2,
         "These are the primary colours of light."},
        {"What colour does a white shirt look under pure blue light?",
         {"White", "Blue", "Black", "Red"},
         1,
         "It reflects the only light that reaches it."},
        {"How many colours are usually named in a rainbow?",
         {"Three", "Five", "Seven", "Ten"},
         2,
         "Red, orange, yellow, green, blue, indigo, violet."}}},
  };
  // The quiz ids of chapter 2 follow the five from chapter 1, so the light book's questions list
  // runs c1 (5), c2 (6), c3 (6).
  for (const auto& [title, questions] : chapters) {
    b.chapter(title);
    for (std::size_t i = 0; i < questions.size(); i += 2) {
      // The first page of a chapter has a null title; the later ones are numbered from 1 (i = 2
      // gives "Practice 1", i = 4 gives "Practice 2").
      b.page(i == 0 ? json(nullptr) : ml(("Practice " + std::to_string(i / 2)).c_str()));
      // The colour chapter is recognised by its English title, and only its first page gets the
      // prism figure and the warning.
      if (i == 0 && title.value("en", "") == "Colour") {
        b.add("image", {{"src", figure_prism},
                        {"alt", ml("White light entering a prism and leaving as a spectrum")},
                        {"caption", ml("Figure 3.1 — dispersion in a prism.")}});
        b.add("callout", {{"tone", "warning"},
                          {"body", ml("Never look at the Sun, not even through a prism.")}});
      } else {
        b.text("<p>Work through the questions, then check the explanation.</p>");
      }
      // Takes at most two questions, and stops early when a chapter has an odd count.
      for (std::size_t q = i; q < i + 2 && q < questions.size(); ++q) {
        const auto& item = questions[q];
        b.mcq(item.stem, item.options, item.correct, item.explanation);
      }
    }
  }
}

// Arithmetic questions with computed answers: percentages, fractions and ratios.
void numbers_book(BookBuilder& b) {
  // The correct value comes first; each wrong value is raised by 3 until it is non-negative and
  // not already used. For example, answer 6 with wrong {16, 3, 16} gives 6, 16, 3, 19.
  auto distinct_options = [](int correct, const std::vector<int>& wrong) {
    std::vector<std::string> opts;
    std::vector<int> used{correct};
    for (int w : wrong) {
      while (std::find(used.begin(), used.end(), w) != used.end() || w < 0) {
        w += 3;
      }
      used.push_back(w);
    }
    opts.reserve(used.size());
    for (int v : used) {
      opts.push_back(std::to_string(v));
    }
    return opts;
  };
  // Rotates left by `shift`, which moves the correct option from index 0 to (size − shift) % size.
  // Every call passes four options, which is why the callers use (4 − shift) % 4 as the correct
  // index.
  auto rotated = [](std::vector<std::string> opts, int shift) {
    std::rotate(opts.begin(), opts.begin() + shift, opts.end());
    return opts;
  };

  b.chapter(ml("Percentages", "Yüzdeler", "Procenten"));
  for (int page = 1; page <= 3; ++page) {
    b.page(ml(("Percentages " + std::to_string(page)).c_str()));
    b.text(
        "<p><strong>p %</strong> of a number is p hundredths of it: 25 % of 80 is "
        "80 × 25 / 100 = 20.</p>");
    for (int q = 0; q < 3; ++q) {
      const int p = 10 * (page + q);
      const int n = 40 * (q + 1) + 20 * page;
      // p is a multiple of 10 and n a multiple of 20, so p·n is a multiple of 200 and the division
      // is exact. For example, page 1, q 0: 10 % of 60 = 6, and shift 1 gives options 16, 3, 19, 6
      // with index 3 correct.
      const int answer = p * n / 100;
      const int shift = (page + q) % 4;
      b.mcq("What is " + std::to_string(p) + " % of " + std::to_string(n) + "?",
            rotated(distinct_options(answer, {answer + 10, answer / 2, p + n / 10}), shift),
            (4 - shift) % 4,
            std::to_string(n) + " × " + std::to_string(p) + " / 100 = " + std::to_string(answer) +
                ".");
    }
  }
  b.chapter(ml("Fractions", "Kesirler", "Breuken"));
  for (int page = 1; page <= 3; ++page) {
    b.page(ml(("Fractions " + std::to_string(page)).c_str()));
    b.add("callout", {{"tone", "info"},
                      {"body", ml("To take a fraction of a number, divide by the denominator "
                                  "and multiply by the numerator.")}});
    for (int q = 0; q < 3; ++q) {
      const int den = 2 + page + q;
      const int num = 1 + q;
      // n is a multiple of the denominator, so n / den is exact. For example, page 1, q 0: 1/3 of
      // 12 = 4, options 4, 7, 12, 8, and after a rotation by 2 the answer sits at index 2.
      const int n = den * (3 + page);
      const int answer = n / den * num;
      const int shift = (page * 2 + q) % 4;
      b.mcq("What is " + std::to_string(num) + "/" + std::to_string(den) + " of " +
                std::to_string(n) + "?",
            rotated(distinct_options(answer, {answer + den, n / num, answer * 2}), shift),
            (4 - shift) % 4,
            std::to_string(n) + " ÷ " + std::to_string(den) + " × " + std::to_string(num) + " = " +
                std::to_string(answer) + ".");
    }
  }
  b.chapter(ml("Ratios", "Oranlar", "Verhoudingen"));
  for (int page = 1; page <= 3; ++page) {
    b.page(ml(("Ratios " + std::to_string(page)).c_str()));
    b.text("<p>A ratio <em>a : b</em> shares a total into a + b equal parts.</p>");
    for (int q = 0; q < 3; ++q) {
      const int a = 1 + page;
      const int c = 1 + q;
      // The total is a multiple of a + c, so each share is whole. For example, page 1, q 0: 12 in
      // 2 : 1 gives 8, options 8, 5, 10, 7, and after shift 1 the answer sits at index 3.
      const int total = (a + c) * (4 + q);
      const int answer = total / (a + c) * a;
      const int shift = (page + 2 * q) % 4;
      b.mcq(
          "Share " + std::to_string(total) + " in the ratio " + std::to_string(a) + " : " +
              std::to_string(c) + ". How large is the first share?",
          rotated(distinct_options(answer, {total - answer + 1, answer + a, total / 2 + 1}), shift),
          (4 - shift) % 4,
          std::to_string(total) + " ÷ " + std::to_string(a + c) + " × " + std::to_string(a) +
              " = " + std::to_string(answer) + ".");
    }
  }
}

}  // namespace

// Built once from people(), keeping their order, with only email and description.
const std::vector<DemoAccount>& demo_accounts() {
  static const std::vector<DemoAccount> list = [] {
    std::vector<DemoAccount> out;
    for (const auto& p : people()) {
      out.push_back({p.email, p.description});
    }
    return out;
  }();
  return list;
}

bool seed_demo_if_empty(db::Connection& conn, const SeedInput& in) {
  {
    // Any existing workspace means the database is already in use, so nothing is seeded and false
    // is returned. The braces release the statement before the transaction opens.
    auto st = conn.prepare("SELECT COUNT(*) FROM tenants");
    if (st->step() && st->int64(0) > 0) {
      return false;
    }
  }
  // Everything below is written in this one transaction and committed only at the end.
  db::Transaction tx(conn);
  // Converts a duration ago into ISO text relative to `in.now`, so at(days(400)) is 400 days
  // before it.
  const auto at = [&](auto ago) { return to_iso(in.now - ago); };
  const std::string now = to_iso(in.now);
  const std::string founded = at(days(400));

  // Workspaces.
  repo::TenantRepo tenants(conn);
  auto platform = tenant("t-platform", "platform", "Quillara Platform", "platform");
  platform.plan = "enterprise";
  platform.created_at = founded;
  tenants.insert(platform);

  auto inkwell = tenant("t-inkwell", "inkwell", "Inkwell Editions", "publisher");
  inkwell.plan = "pro";
  inkwell.consent_dpa = true;
  inkwell.logo_url = place_asset(conn, in, "logo-inkwell.svg", "public/logos/inkwell.svg", now);
  inkwell.brand_color = "#8f1e1e";
  inkwell.brand_color_dark = "#5a0f0f";
  inkwell.theme_preset_id = "lumetra-classic";
  inkwell.branding = {
      {"welcomeMessage", ml("Welcome to Inkwell Editions", "Inkwell Editions'a hoş geldiniz",
                            "Welkom bij Inkwell Editions")},
      {"loginTagline", ml("Science and maths books that think along.",
                          "Seninle düşünen fen ve matematik kitapları.")},
      {"layoutPreset", "classic"}};
  inkwell.created_at = founded;
  tenants.insert(inkwell);

  auto harbor = tenant("t-harbor", "harbor", "Harbor Books", "publisher");
  harbor.logo_url = place_asset(conn, in, "logo-harbor.svg", "public/logos/harbor.svg", now);
  harbor.brand_color = "#1c4a8f";
  harbor.theme_preset_id = "nordic-steel";
  harbor.created_at = at(days(200));
  tenants.insert(harbor);

  auto school = tenant("t-riverside", "riverside", "Riverside Academy", "school");
  school.plan = "school";
  school.consent_dpa = true;
  school.brand_color = "#13a05a";
  school.brand_color_dark = "#064423";
  school.theme_preset_id = "anadolu-green";
  school.created_at = at(days(300));
  tenants.insert(school);

  // People.
  repo::UserRepo users(conn);
  // Each person is created one hour after the previous one. Their first membership starts 240 days
  // back and each further membership 30 days later; for example, u-multi, the eighteenth person,
  // becomes an editor at 210 days minus 17 hours.
  int n = 0;
  for (const auto& p : people()) {
    repo::UserRow u;
    u.id = p.id;
    u.email = p.email;
    u.display_name = p.name;
    u.locale = p.locale;
    u.minor = p.minor;
    u.must_change_password = p.must_change_password;
    u.password_hash = in.password_hash;
    u.created_at = at(days(250) - hours(n));
    users.insert(u);
    int k = 0;
    for (const auto& [tenant, role] : p.memberships) {
      users.add_membership(p.id, tenant, role, at(days(240) - hours(n) - days(k++ * 30)));
    }
    ++n;
  }
  users.link_learner("u-parent", "u-learner", "parent");
  users.link_learner("u-coach", "u-learner2", "coach");
  users.link_learner("u-coach", "u-learner3", "coach");

  conn.run(
      "INSERT INTO classes (id, tenant_id, teacher_id, name, created_at) VALUES "
      "('c-7a', 't-riverside', 'u-teacher', 'Class 7A', ?), "
      "('c-7b', 't-riverside', 'u-teacher2', 'Class 7B', ?)",
      at(days(200)), at(days(200)));
  // Learners 1–4 go into 7A and 5–8 into 7B; the first learner's id has no number.
  for (int i = 1; i <= 8; ++i) {
    const std::string learner = i == 1 ? "u-learner" : "u-learner" + std::to_string(i);
    conn.run("INSERT INTO class_members (class_id, learner_id) VALUES (?, ?)",
             i <= 4 ? "c-7a" : "c-7b", learner);
  }

  // Books.
  repo::BookRepo books(conn);
  // The version is "1." plus age % 5, so 20 days gives "1.0" and 3 days gives "1.3". The book is
  // created 30 days before its last update, and only a published book gets a publish time.
  auto book = [&](const char* id, const char* tenant, json title, json description, json authors,
                  const char* status, const std::string& cover, int age_days) {
    repo::BookRow b;
    b.id = id;
    b.tenant_id = tenant;
    b.title = std::move(title);
    b.description = std::move(description);
    b.authors = std::move(authors);
    b.cover_url = cover;
    b.version = "1." + std::to_string(age_days % 5);
    b.status = status;
    b.created_at = at(days(age_days + 30));
    b.updated_at = at(days(age_days));
    if (std::string(status) == "published") {
      b.published_at = at(days(age_days));
    }
    books.insert_book(b);
  };
  const auto cover = [&](const char* name) {
    return place_asset(conn, in, std::string("cover-") + name + ".svg",
                       std::string("public/covers/") + name + ".svg", now);
  };

  book("bk-light", "t-inkwell", ml("Light and Colour", "Işık ve Renk", "Licht en kleur"),
       ml("How light travels, reflects, bends and makes colour — with experiments to try at "
          "home.",
          "Işığın nasıl yayıldığı, yansıdığı, kırıldığı ve renk oluşturduğu."),
       {"Mara Quill", "Teo Lindqvist"}, "published", cover("light"), 20);
  // The book row is inserted first because every chapter, page and component refers to its id.
  BookBuilder light(books, "bk-light");
  light_book(light, place_asset(conn, in, "figure-rays.svg", "books/bk-light/figure-rays.svg", now),
             place_asset(conn, in, "figure-prism.svg", "books/bk-light/figure-prism.svg", now),
             place_asset(conn, in, "tone.wav", "books/bk-light/tone.wav", now));

  book("bk-numbers", "t-inkwell", ml("Numbers at Work", "İş Başında Sayılar", "Rekenen in actie"),
       ml("Percentages, fractions and ratios through everyday problems."), {"Ada Brenner"},
       "published", cover("numbers"), 45);
  BookBuilder numbers(books, "bk-numbers");
  numbers_book(numbers);

  // A draft with no authors; it gets no enrolments.
  book("bk-ocean", "t-inkwell", ml("The Living Ocean", "Yaşayan Okyanus"),
       ml("A draft about life in the sea."), json::array(), "draft", cover("ocean"), 3);
  BookBuilder ocean(books, "bk-ocean");
  ocean.chapter(ml("Tides"));
  ocean.page(ml("Why tides happen"));
  ocean.text("<p>The Moon's gravity pulls the oceans into two bulges.</p>");
  ocean.mcq("What mainly causes the tides?", {"The Moon", "The wind", "Whales", "Rivers"}, 0,
            "The Moon's pull, helped by the Sun.");
  ocean.mcq("How many high tides are there on most coasts each day?", {"One", "Two", "Four"}, 1,
            "The Earth turns through both bulges every day.");

  book("bk-harbor-poems", "t-harbor", ml("Poems of the Harbor", "Liman Şiirleri"),
       ml("Short poems about the sea, with reading questions."), {"Ivo Sands"}, "published",
       cover("harbor"), 60);
  BookBuilder poems(books, "bk-harbor-poems");
  poems.chapter(ml("Gulls and ropes"));
  poems.page(ml("Morning"));
  poems.text(
      "<p><em>The gulls write circles on the grey,<br>the ropes hum softly to the "
      "bay.</em></p>");
  poems.mcq("Which words rhyme in the poem?", {"grey / bay", "gulls / ropes", "write / hum"}, 0,
            "Grey and bay end with the same sound.");
  poems.page(ml("Evening"));
  poems.mcq("What do the gulls 'write'?", {"Letters", "Circles", "Names"}, 1,
            "They fly in circles across the sky.");

  // Enrolments: the school's learners study both Inkwell books; learner@ also reads the
  // Harbor book on a personal licence.
  repo::StudyRepo study(conn);
  // Only learner memberships count, each enrolled under the workspace of that membership; parents,
  // coaches and teachers get no enrolments.
  for (const auto& p : people()) {
    for (const auto& [tenant, role] : p.memberships) {
      if (std::string(role) != "learner") {
        continue;
      }
      study.enroll(p.id, "bk-light", std::string(tenant), at(days(100)));
      study.enroll(p.id, "bk-numbers", std::string(tenant), at(days(90)));
    }
  }
  // No workspace is given, which marks this as the personal licence.
  study.enroll("u-learner", "bk-harbor-poems", std::nullopt, at(days(30)));

  // Some history for learner@: answers over the last days, two questions still to review.
  int step = 0;
  for (const auto& question : light.questions) {
    if (step >= 8) {
      break;
    }
    // Steps 0–7 come out right, wrong, right, right, wrong, right, right, wrong. Steps 5–7 are the
    // chapter 2 questions the reflection hand-in counts: two right and one wrong.
    const bool correct = step % 3 != 1;
    // Step 0 is six days back and step 7 is three days and seven hours back, so the history runs
    // forward in time.
    const auto when = in.now - days(6 - step / 2) - hours(step);
    auto place = books.component("bk-light", question);
    if (!place) {
      continue;
    }
    // The chosen option is a fixed 0 or 1 here, unlike record below, which reads the option list.
    study.insert_answer({"u-learner", "bk-light", question, correct, correct ? 0 : 1,
                         topic_of(place->chapter_id, place->chapter_title), to_iso(when)});
    // Each step starts from no earlier state, and a retention row is written only when
    // retention_after_answer returns one.
    if (auto item = retention_after_answer(std::nullopt, correct, when)) {
      study.save_retention_item("u-learner", {"r-demo-" + std::to_string(step), "bk-light",
                                              question, place->page_id, *item});
    }
    ++step;
  }

  // Assignments. Class 7A: one graded after a hand-in (now past due), one late and not handed
  // in by learner@, two open in the coming days. Class 7B: the whole book.
  repo::AssignmentRepo assignments(conn);
  // The page ids follow BookBuilder's scheme. The second-to-last value is the due time: three days
  // ahead here, and a day or two past for the two assignments that follow.
  assignments.insert({"a-7a-rays",
                      "t-riverside",
                      "c-7a",
                      "bk-light",
                      {"bk-light-c1-p1", "bk-light-c1-p2"},
                      "u-teacher",
                      "Rays and shadows",
                      "Read both pages and answer every question on them.",
                      to_iso(in.now + days(3)),
                      at(days(2))});
  assignments.insert({"a-7a-percent",
                      "t-riverside",
                      "c-7a",
                      "bk-numbers",
                      {"bk-numbers-c1-p1"},
                      "u-teacher",
                      "Percentages warm-up",
                      std::nullopt,
                      at(days(1)),
                      at(days(6))});
  assignments.insert({"a-7a-reflection",
                      "t-riverside",
                      "c-7a",
                      "bk-light",
                      {"bk-light-c2-p1", "bk-light-c2-p2"},
                      "u-teacher",
                      "Mirrors and the normal",
                      "Four questions on reflection and refraction.",
                      at(days(2)),
                      at(days(8))});
  assignments.insert({"a-7a-colour",
                      "t-riverside",
                      "c-7a",
                      "bk-light",
                      {"bk-light-c3-p1", "bk-light-c3-p2", "bk-light-c3-p3"},
                      "u-teacher",
                      "Colour and the prism",
                      std::nullopt,
                      to_iso(in.now + days(5)),
                      at(hours(20))});
  // An empty page list, which the comment above calls the whole book.
  assignments.insert({"a-7b-light",
                      "t-riverside",
                      "c-7b",
                      "bk-light",
                      {},
                      "u-teacher2",
                      "Light and Colour: the whole book",
                      "Take your time and try every question.",
                      to_iso(in.now + days(7)),
                      at(days(1))});

  // Hand-ins scored from the answers above and below. learner@ handed in the reflection work
  // before its deadline and the teacher graded it; learner4@ handed in the late warm-up in time
  // and waits for a grade.
  const auto record = [&](const std::string& user, const std::string& book_id,
                          const std::string& question, bool correct, TimePoint when) {
    // A right answer picks the last option marked correct, and a wrong one picks the next option
    // round. For example, with four options and o4 correct, a wrong answer chooses index 0.
    auto payload_query = conn.prepare("SELECT payload_json FROM components WHERE id = ?");
    payload_query->bind(1, question);
    long long chosen = 0;
    if (payload_query->step()) {
      // Parsing without exceptions: bad JSON leaves no options, so the chosen index stays 0.
      const auto payload = json::parse(payload_query->text(0), nullptr, false);
      const auto opts = payload.is_object() ? payload.value("options", json::array()) : json();
      for (std::size_t i = 0; i < opts.size(); ++i) {
        if (opts[i].is_object() && opts[i].value("correct", false)) {
          chosen = static_cast<long long>(i);
        }
      }
      if (!correct && opts.size() > 1) {
        chosen = (chosen + 1) % static_cast<long long>(opts.size());
      }
    }
    const auto place = books.component(book_id, question);
    study.insert_answer({user, book_id, question, correct, chosen,
                         topic_of(place->chapter_id, place->chapter_title), to_iso(when)});
    // An existing retention item's state is carried into the next step. A new row is named
    // "r-demo-<user>-<question>".
    const auto item = study.retention_item(user, question);
    std::optional<RetentionState> before;
    if (item) {
      before = item->state;
    }
    if (auto after = retention_after_answer(before, correct, when)) {
      auto row = item.value_or(repo::RetentionRow{
          "r-demo-" + user + "-" + question, book_id, question, place->page_id, {}});
      row.state = *after;
      study.save_retention_item(user, row);
    }
  };
  // The first three numbers questions are the three on bk-numbers-c1-p1, the page the warm-up
  // assignment names.
  const std::vector<std::string> warm_up(numbers.questions.begin(), numbers.questions.begin() + 3);
  record("u-learner4", "bk-numbers", warm_up[0], true, in.now - days(3));
  record("u-learner4", "bk-numbers", warm_up[1], false, in.now - days(3) + hours(1));
  // Right, wrong, right: 2 of 3, matching the 2, 1 and 67.0 of that hand-in below.
  record("u-learner4", "bk-numbers", warm_up[2], true, in.now - days(3) + hours(2));
  // Reflection work (bk-light-c2-p1 and -p2): learner@'s history has the first two right and
  // the third wrong; the fourth is left open. 2 of 4 right gives 50; the teacher gave 60.
  assignments.save_submission({"sb-demo-reflection", "a-7a-reflection", "u-learner", 2, 1, 60.0,
                               "graded",
                               "Good work on mirrors. Read the page on refraction "
                               "again before the test.",
                               at(days(3)), at(days(1))});
  // Handed in but not yet graded, so no feedback and no grading time.
  assignments.save_submission({"sb-demo-percent", "a-7a-percent", "u-learner4", 2, 1, 67.0,
                               "submitted", std::nullopt, at(days(2)), std::nullopt});

  repo::NotificationRepo notes(conn);
  notes.insert("n-welcome", "u-learner", "info", "Welcome to Quillara",
               "Your school has added two books to your library.", "/study", at(days(5)));
  // Only the welcome note is marked read, a day after it arrived; the other two stay unread.
  conn.run("UPDATE notifications SET read_at = ? WHERE id = 'n-welcome'", at(days(4)));
  notes.insert("n-review", "u-learner", "review", "Questions to review",
               "Some questions you missed are ready for another try.", "/study/review",
               at(hours(2)));
  notes.insert("n-teacher", "u-teacher", "info", "Class 7A is ready",
               "Four learners are enrolled in Light and Colour.", "/teacher", at(days(1)));

  // Returning true is the only path on which the demo was written.
  tx.commit();
  return true;
}

}  // namespace quillara::seed
