#pragma once
// Turning an uploaded PDF into a new draft book of the caller's publisher workspace: chapters,
// pages and practice questions, created in one transaction.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "core/question_maker.hpp"
#include "db/database.hpp"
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

  // Reads the multipart form (parts "pdf" and "meta"), builds the book on an import thread of
  // its own and answers {book_id, chapter_count, page_count, mcq_count, detected_language}.
  // 403 for anybody but a publisher's staff, 400 for a malformed form, 413 for a PDF over
  // 32 MiB, 422 for an encrypted, damaged, textless or too long PDF, 503 when busy.
  // One import per user at a time (429 import_running); `cancelled` answers true once the
  // client has gone, and the import stops then.
  nlohmann::json import_pdf(const Principal& who, std::string_view content_type,
                            std::string_view body, const std::function<bool()>& cancelled = {});

 private:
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
