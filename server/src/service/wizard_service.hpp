#pragma once
// Turning an uploaded PDF into a new draft book of the caller's publisher workspace: chapters,
// pages and practice questions, created in one transaction.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/book_plan.hpp"
#include "core/clock.hpp"
#include "core/pdf_text.hpp"
#include "core/principal.hpp"
#include "core/question_maker.hpp"
#include "db/database.hpp"
#include "records/wizard.hpp"
#include "repo/ai_usage_repo.hpp"
#include "service/ai_client.hpp"

namespace quillara::service {

struct WizardLimits {
  int max_pages = 500;
  // Imports read and written at once; more are answered 503 (each holds a whole PDF).
  int concurrent_imports = 2;
  // The longest one import may take, reading included (422 pdf_too_demanding beyond); reading
  // the text alone also gets this much processor time and 1 GiB of memory in its own process.
  std::chrono::seconds deadline{600};
  // Text read from one PDF (422 pdf_too_much_text beyond): a dense 500-page book has ~3 MiB.
  std::size_t max_text_bytes = std::size_t{8} * 1024 * 1024;
  // Stored content of the book produced (its blocks' payloads as JSON text).
  std::size_t max_book_bytes = std::size_t{32} * 1024 * 1024;
};

// The largest PDF taken, and the largest form it may come in (the PDF, the details, framing).
inline constexpr std::size_t kMaxPdfBytes = std::size_t{32} * 1024 * 1024;
inline constexpr std::size_t kMaxImportBody = kMaxPdfBytes + std::size_t{64} * 1024;

class WizardService {
 public:
  // An empty endpoint address means questions are made offline from the page's sentences.
  WizardService(db::Database& db, const Clock& clock, AiEndpoint endpoint, WizardLimits limits)
      : db_(db), clock_(clock), endpoint_(std::move(endpoint)), limits_(limits) {}

  // Reads the multipart form (parts "pdf" and "meta") and builds the book on an import thread
  // of its own.
  // The book goes to `workspace` (or, left out, the caller's first publisher).
  // 403 for anybody but a publisher's staff, 400 for a malformed form, 413 for a PDF over
  // 32 MiB, 422 for an encrypted, damaged, textless or too long PDF, 503 when busy.
  // One import per user at a time (429 import_running); `cancelled` answers true once the
  // client has gone, and the import stops then.
  records::ImportedBook import_pdf(const Principal& who,
                                   const std::optional<std::string>& workspace,
                                   std::string_view content_type, std::string_view body,
                                   const std::function<bool()>& cancelled = {});

  // What the wizard asked for besides the PDF.
  struct ImportMeta {
    int questions_per_page = 1;
    nlohmann::json titles = nlohmann::json::object();  // language code → title
    std::optional<std::string> lang;
  };
  // The book made from a PDF, before anything is stored.
  struct BuiltBook {
    std::string language;
    nlohmann::json title;
    book_plan::Plan plan;
    std::vector<std::vector<std::vector<questions::Question>>> questions;  // chapter → page
    std::vector<repo::AiUsageRow> usage;
    int question_count = 0;
  };

 private:
  // Holds one of the import places, and the caller's own one, while it lives; 503 or 429 when
  // there is none.
  class ImportSlot {
   public:
    ImportSlot(WizardService& self, const std::string& user_id);
    ~ImportSlot();
    ImportSlot(const ImportSlot&) = delete;
    ImportSlot& operator=(const ImportSlot&) = delete;

   private:
    WizardService& self_;
    std::string user_id_;
    bool user_held_ = false;
  };

  // Reading: the PDF's text, in a process of its own under the import's limits.
  pdf::DocumentText read_pdf(std::string_view bytes, const std::function<bool()>& cancelled);
  // Building: chapters, pages and questions planned from the text. `check_time` runs between
  // pages and throws once the import must stop.
  BuiltBook build_book(const pdf::DocumentText& doc, const ImportMeta& meta,
                       const std::string& user_id, const std::string& tenant_id,
                       const std::function<void()>& check_time);
  // Storing: the AI calls made (kept whatever becomes of the book), then the book itself in one
  // transaction; returns the number of pages stored.
  void store_usage(db::Connection& conn, const std::vector<repo::AiUsageRow>& usage);
  int store_book(db::Connection& conn, const std::string& book_id, const std::string& tenant_id,
                 const BuiltBook& built);

  // Questions for one page from the AI service (none when it fails); the call is added to
  // `usage` whatever its outcome.
  std::vector<questions::Question> ask_ai(const std::string& user_id, const std::string& tenant_id,
                                          const std::string& text, const std::string& language,
                                          int count, std::vector<repo::AiUsageRow>& usage);

  db::Database& db_;
  const Clock& clock_;
  AiEndpoint endpoint_;
  WizardLimits limits_;
  std::atomic<int> running_{0};
  std::mutex users_mutex_;
  std::unordered_set<std::string> users_running_;
};

}  // namespace quillara::service
