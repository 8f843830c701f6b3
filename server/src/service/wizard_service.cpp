/*
 * Validates a multipart PDF upload and its JSON details, then reserves an import place before any
 * heavy work starts. On an async thread it reads the PDF text through an isolated reader, plans
 * chapters and pages, and gives each page questions from the AI endpoint, topped up by offline
 * generation. Back on the calling thread it checks the deadline and cancellation once more. It
 * then records AI usage in its own transaction and writes the book, chapters, pages and components
 * in a second transaction, whose total component payload size is bounded. ImportSlot ties the
 * global and per-user import counters to the lifetime of one import_pdf call, so they are released
 * on return and on throw alike.
 */
#include "service/wizard_service.hpp"

#include <future>
#include <optional>
#include <regex>

#include "core/book_plan.hpp"
#include "core/ids.hpp"
#include "core/language.hpp"
#include "core/pdf_text.hpp"
#include "core/question_maker.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "http/multipart.hpp"
#include "repo/ai_usage_repo.hpp"
#include "repo/book_repo.hpp"

namespace quillara::service {

using nlohmann::json;

namespace {

// Upper bound for meta's questions_per_page; the 400 message in read_meta spells out the same 5,
// so the two must change together.
constexpr int kMostQuestionsPerPage = 5;
// Limit in characters as counted by text_length, applied to wizard titles, fallback book titles
// and chapter titles; read_meta's message repeats the 200.
constexpr std::size_t kMostTitleChars = 200;
// The language is told from the opening of the book; more text changes nothing.
constexpr std::size_t kDetectChars = 20'000;
// Token budget handed to stream_chat_completion for each page's question request.
constexpr int kQuestionTokens = 1200;

using ImportMeta = WizardService::ImportMeta;
using BuiltBook = WizardService::BuiltBook;

// An empty meta part gives the defaults: one question per page, no titles, no language. Each
// present field is checked and any bad one is answered 400.
ImportMeta read_meta(std::string_view text) {
  ImportMeta meta;
  if (text.empty()) {
    return meta;
  }
  // Parsing with exceptions off turns malformed JSON into a discarded value, which is not an
  // object, so bad JSON becomes the 400 below rather than a parse exception.
  const json doc = json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    throw http::bad_request("The part 'meta' must be a JSON object.");
  }
  if (doc.contains("questions_per_page")) {
    const auto& q = doc["questions_per_page"];
    // Zero is accepted and means no questions at all: build_book then neither calls the AI nor
    // asks the offline maker for any; 6 or -1 gives 400.
    if (!q.is_number_integer() || q.get<int>() < 0 || q.get<int>() > kMostQuestionsPerPage) {
      throw http::bad_request("Field 'questions_per_page' must be a whole number from 0 to 5.");
    }
    meta.questions_per_page = q.get<int>();
  }
  // Only these three title keys are read; any other title_ key is ignored. A null or absent title
  // is skipped, and an empty string passes the length check but is not stored, so titles may stay
  // empty and book_title falls back.
  for (const char* code : {"en", "nl", "tr"}) {
    const std::string key = std::string("title_") + code;
    if (!doc.contains(key) || doc[key].is_null()) {
      continue;
    }
    if (!doc[key].is_string() || text_length(doc[key].get<std::string>()) > kMostTitleChars) {
      throw http::bad_request("Field '" + key + "' must be a text of at most 200 characters.");
    }
    if (auto title = doc[key].get<std::string>(); !title.empty()) {
      meta.titles[code] = title;
    }
  }
  if (doc.contains("lang") && !doc["lang"].is_null()) {
    // regex_match needs the whole string to match, so "en" and "nld" pass while "EN" or "en-GB"
    // give 400; the static regex is compiled once.
    static const std::regex code(R"([a-z]{2,3})");
    if (!doc["lang"].is_string() || !std::regex_match(doc["lang"].get<std::string>(), code)) {
      throw http::bad_request("Field 'lang' must be a language code such as \"en\".");
    }
    meta.lang = doc["lang"].get<std::string>();
  }
  // The course code is taken as a hint for people; the book record has no place for it.
  if (doc.contains("course_code") && !doc["course_code"].is_null() &&
      !doc["course_code"].is_string()) {
    throw http::bad_request("Field 'course_code' must be a text.");
  }
  return meta;
}

// The workspace comes from studio_workspace over the caller's memberships and the optional named
// one; when it yields nothing the caller gets 403.
std::string publisher_workspace(const Principal& who, const std::optional<std::string>& named) {
  if (auto tenant = studio_workspace(who.memberships, named)) {
    return *tenant;
  }
  throw http::forbidden("Only a publisher's team can create books.");
}

// Shared by the wall-clock deadline in import_pdf and the reader's own timeout, so both reach the
// client as the same 422.
http::ApiError too_demanding() {
  return {422, "pdf_too_demanding",
          "This PDF takes too long or too much memory to import. Split it or save it again, "
          "then try once more."};
}

// max_pages only fills the too-many-pages message. kNoPages and kBroken break out of the switch to
// the generic pdf_unreadable answer, as does any failure value not listed.
http::ApiError unreadable(const pdf::ReadError& e, int max_pages) {
  switch (e.failure) {
    case pdf::ReadFailure::kEncrypted:
      return {422, "pdf_encrypted",
              "This PDF is protected with a password or encryption. Save a copy without "
              "protection and import that."};
    case pdf::ReadFailure::kTooManyPages:
      return {422, "pdf_too_many_pages",
              "This PDF has " + std::to_string(e.page_count) + " pages; at most " +
                  std::to_string(max_pages) + " can be imported at once. Split it and try again."};
    case pdf::ReadFailure::kTooMuchText:
      return {422, "pdf_too_much_text",
              "This PDF holds more text than one book can take. Split it and try again."};
    case pdf::ReadFailure::kTimedOut:
      return too_demanding();
    case pdf::ReadFailure::kCancelled:
      // 499 is the client-closed-request status; the same error is thrown by check_time in
      // import_pdf.
      return {499, "cancelled", "The import was stopped."};
    case pdf::ReadFailure::kNoPages:
    case pdf::ReadFailure::kBroken:
      break;
  }
  return {422, "pdf_unreadable", "This file could not be read as a PDF; it may be damaged."};
}

// Heading first, then paragraphs, joined by newlines, with no leading newline when the heading is
// empty: heading "" with paragraphs "a", "b" gives "a\nb".
std::string page_text(const book_plan::PlannedPage& page) {
  std::string text = page.heading;
  for (const auto& p : page.paragraphs) {
    text += text.empty() ? "" : "\n";
    text += p;
  }
  return text;
}

// A one-language text object such as {"en": "Light"}, the shape stored for titles, headings, HTML
// and question texts.
json text_in(const std::string& language, const std::string& text) { return {{language, text}}; }

// Options get ids o1, o2 and so on in order; only the option whose index equals q.correct is
// flagged correct.
json question_payload(const questions::Question& q, const std::string& language) {
  json options = json::array();
  for (std::size_t i = 0; i < q.options.size(); ++i) {
    options.push_back({{"id", "o" + std::to_string(i + 1)},
                       {"text", text_in(language, q.options[i])},
                       {"correct", static_cast<int>(i) == q.correct}});
  }
  return {{"stem", text_in(language, q.stem)},
          {"options", std::move(options)},
          {"explanation", text_in(language, q.explanation)}};
}

// What the AI service proposed for a page; only sound questions are kept.
std::vector<questions::Question> read_ai_questions(const std::string& reply,
                                                   const std::string& text) {
  std::vector<questions::Question> out;
  // The reply may wrap its JSON in prose or code fences, so only the span from the first '{' to
  // the last '}' is parsed: "Sure: {...} Done" gives "{...}". No braces, or unparsable JSON, gives
  // no questions.
  const auto open = reply.find('{');
  const auto close = reply.rfind('}');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    return out;
  }
  const json doc = json::parse(reply.substr(open, close - open + 1), nullptr, false);
  if (!doc.is_object() || !doc.contains("questions") || !doc["questions"].is_array()) {
    return out;
  }
  for (const auto& item : doc["questions"]) {
    // A malformed item is skipped on its own, and the other items are still read.
    if (!item.is_object() || !item.value("stem", json()).is_string() ||
        !item.value("options", json()).is_array() ||
        !item.value("correct", json()).is_number_integer()) {
      continue;
    }
    questions::Question q;
    q.stem = item["stem"].get<std::string>();
    q.correct = item["correct"].get<int>();
    q.explanation = item.value("explanation", json()).is_string()
                        ? item["explanation"].get<std::string>()
                        : std::string();
    // One non-string option drops the whole question, even though its string options were
    // collected.
    bool texts = true;
    for (const auto& o : item["options"]) {
      texts = texts && o.is_string();
      if (o.is_string()) {
        q.options.push_back(o.get<std::string>());
      }
    }
    // The page text goes to questions::is_sound so each proposed question is judged against the
    // page it came from; empty stems are dropped first.
    if (texts && !q.stem.empty() && questions::is_sound(q, text)) {
      out.push_back(std::move(q));
    }
  }
  return out;
}

// The form's parts: the PDF (the first part so named) and the optional details.
struct ImportForm {
  // Views into the request body: they stay valid only while the body does, and import_pdf holds it
  // for the whole call, async job included.
  std::string_view pdf;
  std::string_view meta;
};

// A non-multipart or malformed body gives no parts and so 400. With duplicate parts, the first
// "pdf" wins and the last "meta" wins. The 32 MiB bound is checked only after parsing.
ImportForm read_form(std::string_view content_type, std::string_view body) {
  const auto parts = http::parse_form(content_type, body);
  if (!parts) {
    throw http::bad_request("Send the PDF as multipart form data.");
  }
  ImportForm form;
  bool has_pdf = false;
  for (const auto& part : *parts) {
    if (part.name == "pdf" && !has_pdf) {
      form.pdf = part.data;
      has_pdf = true;
    } else if (part.name == "meta") {
      form.meta = part.data;
    }
  }
  if (!has_pdf) {
    throw http::bad_request("Add the PDF as the form part 'pdf'.");
  }
  if (form.pdf.size() > kMaxPdfBytes) {
    throw http::ApiError(413, "payload_too_large", "The PDF is larger than 32 MB.");
  }
  return form;
}

// Text of the opening pages, enough to tell the language from.
std::string opening_text(const pdf::DocumentText& doc) {
  // Whole lines are appended while the sample is under kDetectChars, so it may pass the bound by
  // one line. Later lines are still visited but add nothing.
  std::string sample;
  for (const auto& p : doc.pages) {
    for (const auto& l : p.lines) {
      if (sample.size() < kDetectChars) {
        sample += l;
        sample += '\n';
      }
    }
  }
  return sample;
}

// The wizard's titles, else one read from the file (kept to the wizard's limit), else a
// placeholder.
json book_title(const ImportMeta& meta, const pdf::DocumentText& doc, const BuiltBook& built) {
  // Wizard titles are used as given, in any of en/nl/tr. Otherwise the PDF's title, then the first
  // chapter's title, is trimmed and cut to 200 characters; with neither, the placeholder is stored
  // in the book's language.
  if (!meta.titles.empty()) {
    return meta.titles;
  }
  std::string fallback = doc.title;
  if (fallback.empty() && !built.plan.chapters.empty()) {
    fallback = built.plan.chapters.front().title;
  }
  return text_in(built.language, fallback.empty()
                                     ? "Imported book"
                                     : truncate_chars(trim(fallback), kMostTitleChars));
}

}  // namespace

// fetch_add returns the count before this import: with concurrent_imports 2, a third import sees 2
// >= 2, undoes its increment and gets 503. The destructor does not run when the constructor
// throws, so each throw path undoes its own increment.
WizardService::ImportSlot::ImportSlot(WizardService& self, const std::string& user_id)
    : self_(self), user_id_(user_id) {
  if (self_.running_.fetch_add(1) >= self_.limits_.concurrent_imports) {
    --self_.running_;
    http::ApiError busy(503, "busy", "Other PDFs are being imported; try again in a minute.");
    busy.headers.emplace_back("Retry-After", "30");
    throw busy;
  }
  // insert reports false when the user already holds an import, which gives 429. user_held_ is set
  // only after both checks pass, so the destructor erases only a name this slot added.
  std::lock_guard lock(self_.users_mutex_);
  if (!self_.users_running_.insert(user_id_).second) {
    --self_.running_;
    http::ApiError e(429, "import_running",
                     "Your previous PDF is still being imported; wait for it to finish.");
    e.headers.emplace_back("Retry-After", "30");
    throw e;
  }
  user_held_ = true;
}

// Runs when import_pdf returns or throws, giving back both places.
WizardService::ImportSlot::~ImportSlot() {
  --self_.running_;
  if (user_held_) {
    std::lock_guard lock(self_.users_mutex_);
    self_.users_running_.erase(user_id_);
  }
}

records::ImportedBook WizardService::import_pdf(const Principal& who,
                                                const std::optional<std::string>& workspace,
                                                std::string_view content_type,
                                                std::string_view body,
                                                const std::function<bool()>& cancelled) {
  // The workspace, form and meta checks run before a slot is taken, so 403, 400 and 413 answers
  // never use import capacity.
  const std::string tenant = publisher_workspace(who, workspace);
  const auto form = read_form(content_type, body);
  const ImportMeta meta = read_meta(form.meta);
  const ImportSlot slot(*this, who.user_id);
  // The deadline counts from the moment the slot is held and covers reading, building and the
  // final check.
  const auto until = std::chrono::steady_clock::now() + limits_.deadline;
  // Between the steps of the import: stop at the deadline or when the client has gone.
  const std::function<void()> check_time = [&] {
    if (cancelled && cancelled()) {
      throw http::ApiError(499, "cancelled", "The import was stopped.");
    }
    if (std::chrono::steady_clock::now() >= until) {
      throw too_demanding();
    }
  };
  // Reading, planning and writing questions take a while: they run on a thread of their own,
  // so a request worker only waits and the transport goes on serving others.
  auto job = std::async(std::launch::async, [&]() -> BuiltBook {
    const auto doc = read_pdf(form.pdf, cancelled);
    return build_book(doc, meta, who.user_id, tenant, check_time);
  });
  // get() rethrows on this thread anything the job threw, such as an unreadable-PDF error,
  // pdf_no_text or check_time's 499/422.
  BuiltBook built = job.get();
  // A last check, so a book whose build ran past the deadline, or whose client left during the
  // last page, is not stored.
  check_time();

  const std::string book_id = ids::make(ids::kBook);
  auto conn = db_.acquire();
  // Usage is committed first, in its own transaction, so a later pdf_book_too_large failure in
  // store_book still leaves the AI calls recorded.
  store_usage(*conn, built.usage);
  const int page_count = store_book(*conn, book_id, tenant, built);
  return {book_id, built.plan.chapters.size(), page_count, built.question_count, built.language};
}

pdf::DocumentText WizardService::read_pdf(std::string_view bytes,
                                          const std::function<bool()>& cancelled) {
  // The isolated reader gets the whole import's deadline and the text bound; page count goes
  // separately as max_pages.
  pdf::IsolatedLimits isolated;
  isolated.deadline = limits_.deadline;
  isolated.max_text_bytes = limits_.max_text_bytes;
  auto read = pdf::read_text_isolated(bytes, limits_.max_pages, isolated, cancelled);
  // The reader returns either a ReadError or the text; an error becomes the matching 422 (or 499)
  // through unreadable.
  if (const auto* error = std::get_if<pdf::ReadError>(&read)) {
    throw unreadable(*error, limits_.max_pages);
  }
  return std::get<pdf::DocumentText>(std::move(read));
}

WizardService::BuiltBook WizardService::build_book(const pdf::DocumentText& doc,
                                                   const ImportMeta& meta,
                                                   const std::string& user_id,
                                                   const std::string& tenant_id,
                                                   const std::function<void()>& check_time) {
  const std::string sample = opening_text(doc);
  // Only the opening sample is checked: if it holds nothing but spaces, newlines, tabs and form
  // feeds, the PDF counts as textless.
  if (sample.find_first_not_of(" \n\t\f") == std::string::npos) {
    throw http::ApiError(422, "pdf_no_text",
                         "This PDF has no text to read; scanned pages cannot be imported.");
  }
  BuiltBook built;
  // value_or evaluates its argument eagerly, so language::detect runs even when the wizard named a
  // language.
  built.language = meta.lang.value_or(language::detect(sample));
  built.plan = book_plan::plan(doc, built.language);
  std::vector<std::string> all_text;
  for (const auto& ch : built.plan.chapters) {
    for (const auto& pg : ch.pages) {
      all_text.push_back(page_text(pg));
    }
  }
  // Terms come from every page of the book and are passed to the offline question maker for each
  // page.
  const auto terms = questions::book_terms(all_text, built.language);
  const int wanted = meta.questions_per_page;
  for (const auto& ch : built.plan.chapters) {
    // One entry per chapter, even for a chapter without pages, so questions[c][p] lines up with
    // the plan's indices in store_book.
    auto& per_page = built.questions.emplace_back();
    for (const auto& pg : ch.pages) {
      // Checked before each page, the first included, so a long book stops between pages once the
      // import must end.
      check_time();
      const std::string text = page_text(pg);
      std::vector<questions::Question> qs;
      // The AI is asked only when questions are wanted, an endpoint is configured and the page has
      // text.
      if (wanted > 0 && !endpoint_.url.empty() && !text.empty()) {
        qs = ask_ai(user_id, tenant_id, text, built.language, wanted, built.usage);
      }
      // Any shortfall is made offline: wanted 3 with 1 from the AI asks questions::make for 2.
      if (static_cast<int>(qs.size()) < wanted) {
        auto offline =
            questions::make(text, terms, built.language, wanted - static_cast<int>(qs.size()));
        for (auto& q : offline) {
          qs.push_back(std::move(q));
        }
      }
      // The running total counts what was actually kept, which can be fewer than wanted.
      built.question_count += static_cast<int>(qs.size());
      per_page.push_back(std::move(qs));
    }
  }
  built.title = book_title(meta, doc, built);
  return built;
}

// No AI calls means no transaction is opened.
void WizardService::store_usage(db::Connection& conn, const std::vector<repo::AiUsageRow>& usage) {
  if (usage.empty()) {
    return;
  }
  // The AI work was done whether or not the book is stored: it is recorded on its own.
  db::Transaction tx(conn);
  repo::AiUsageRepo repo(conn);
  for (const auto& row : usage) {
    repo.insert(row);
  }
  tx.commit();
}

int WizardService::store_book(db::Connection& conn, const std::string& book_id,
                              const std::string& tenant_id, const BuiltBook& built) {
  // Everything stored is counted; past the bound the transaction is dropped whole.
  std::size_t stored = 0;
  // Only component payloads are counted, by the size of their serialised JSON. The first payload
  // that pushes the total past max_book_bytes throws before commit.
  const auto count = [&](const json& payload) {
    stored += payload.dump().size();
    if (stored > limits_.max_book_bytes) {
      throw http::ApiError(422, "pdf_book_too_large",
                           "The book made from this PDF would be too large. Split the PDF "
                           "and try again.");
    }
    return payload;
  };
  // One timestamp serves as both created_at and updated_at.
  const std::string now = to_iso(clock_.now());
  const auto& language = built.language;
  db::Transaction tx(conn);
  repo::BookRepo books(conn);
  repo::BookRow row;
  row.id = book_id;
  row.tenant_id = tenant_id;
  row.title = built.title;
  row.description = "";
  row.authors = json::array();
  row.version = "1.0";
  row.status = "draft";
  row.created_at = now;
  row.updated_at = now;
  books.insert_book(row);
  int page_count = 0;
  for (std::size_t c = 0; c < built.plan.chapters.size(); ++c) {
    const auto& chapter = built.plan.chapters[c];
    const std::string chapter_id = ids::make(ids::kChapter);
    // Chapter and page positions are 1-based, following plan order.
    books.insert_chapter(chapter_id, book_id, static_cast<int>(c + 1),
                         text_in(language, truncate_chars(chapter.title, kMostTitleChars)));
    for (std::size_t p = 0; p < chapter.pages.size(); ++p) {
      const auto& page = chapter.pages[p];
      const std::string page_id = ids::make(ids::kPage);
      // An empty heading is stored as JSON null rather than an empty text.
      books.insert_page(page_id, chapter_id, static_cast<int>(p + 1),
                        page.heading.empty() ? json() : text_in(language, page.heading));
      ++page_count;
      // The page's rich text always takes position 1, and its questions follow from 2 in the order
      // they were kept.
      int order = 1;
      books.insert_component(ids::make(ids::kComponent), page_id, order++, "rich-text",
                             count({{"html", text_in(language, book_plan::to_html(page))}}));
      for (const auto& q : built.questions[c][p]) {
        books.insert_component(ids::make(ids::kComponent), page_id, order++, "quiz-mcq",
                               count(question_payload(q, language)));
      }
    }
  }
  tx.commit();
  return page_count;
}

std::vector<questions::Question> WizardService::ask_ai(const std::string& user_id,
                                                       const std::string& tenant_id,
                                                       const std::string& text,
                                                       const std::string& language, int count,
                                                       std::vector<repo::AiUsageRow>& usage) {
  // The wanted count and language code are written into the system instruction; the page text goes
  // separately as the user message.
  const std::string instruction =
      "Write " + std::to_string(count) +
      " multiple-choice practice questions about the text below, in the language with the "
      "code \"" +
      language +
      "\". Answer with JSON only: {\"questions\": [{\"stem\": text, \"options\": [four texts], "
      "\"correct\": index of the right option, \"explanation\": text}]}. The right option must "
      "be a word or phrase taken from the text; the other options must be wrong.";
  const json messages = json::array(
      {{{"role", "system"}, {"content", instruction}}, {{"role", "user"}, {"content", text}}});
  std::string reply;
  // The callback appends each streamed piece and returns true so the stream keeps going; a failed
  // call may still leave partial text in reply.
  const auto result = stream_chat_completion(endpoint_, messages, kQuestionTokens,
                                             [&reply](const std::string& piece) {
                                               reply += piece;
                                               return true;
                                             });
  // The row is added before the result is checked, so failed calls are recorded too; chars_in and
  // chars_out are byte counts of the strings.
  repo::AiUsageRow row;
  row.user_id = user_id;
  row.tenant_id = tenant_id;
  row.agent = "wizard";
  row.source = "model";
  row.chars_in = static_cast<std::int64_t>(instruction.size() + text.size());
  row.chars_out = static_cast<std::int64_t>(reply.size());
  row.ok = result.ok;
  row.at = to_iso(clock_.now());
  // "model" is recorded when the endpoint names no model.
  row.model = endpoint_.model.empty() ? "model" : endpoint_.model;
  usage.push_back(row);
  if (!result.ok) {
    return {};
  }
  auto qs = read_ai_questions(reply, text);
  // Extra questions beyond the request are dropped, so the AI never supplies more than the page
  // asked for.
  if (static_cast<int>(qs.size()) > count) {
    qs.resize(static_cast<std::size_t>(count));
  }
  return qs;
}

}  // namespace quillara::service
