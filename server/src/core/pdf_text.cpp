/*
 * Extracts a PDF's title, top-level outline and per-page lines with Poppler. This is done either
 * directly through read_text, or through read_text_isolated, which forks a child that runs
 * read_text under processor and memory limits. The child serialises its result, text or failure,
 * as JSON onto a pipe. The parent collects it while watching a wall-clock deadline and a cancel
 * callback, kills the child if either trips, always reaps it, and maps its exit status or parsed
 * JSON back to the same variant. Exit status 3 marks memory exhaustion and 2 any other exception,
 * so a child that dies or misbehaves becomes a ReadError.
 */
#include "core/pdf_text.hpp"

#include <fcntl.h>
#include <poll.h>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <poppler-toc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <fstream>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace quillara::pdf {

namespace {

// Poppler's UTF-8 form is a byte vector; its bytes are copied into a std::string.
std::string utf8(const poppler::ustring& s) {
  const auto bytes = s.to_utf8();
  return {bytes.begin(), bytes.end()};
}

// Poppler reports damage on standard error; a damaged upload is answered, not logged.
void quiet(const std::string& /*message*/, void* /*closure*/) {}

// Splits on newline and form feed, drops carriage returns, keeps empty lines between breaks and
// omits only a trailing empty line. For example, "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n' || c == '\f') {
      lines.push_back(std::move(line));
      line.clear();
    } else if (c != '\r') {
      line.push_back(c);
    }
  }
  if (!line.empty()) {
    lines.push_back(std::move(line));
  }
  return lines;
}

// Whether the words of the top line are set at least a quarter larger than the page's median.
bool first_line_larger(const poppler::page& page) {
  // Fewer than two word boxes leave nothing for a top line to stand out from, so the answer is
  // false.
  auto boxes = page.text_list(poppler::page::text_list_include_font);
  if (boxes.size() < 2) {
    return false;
  }
  std::vector<double> sizes;
  sizes.reserve(boxes.size());
  for (const auto& b : boxes) {
    sizes.push_back(b.get_font_size());
  }
  auto median = sizes;
  // nth_element on a copy finds the upper median without reordering boxes, whose first entry
  // supplies the top line. For example, sizes 10, 10, 12, 18 give index 2, so body is 12 and the
  // first line needs at least 15.
  std::nth_element(median.begin(), median.begin() + static_cast<long>(median.size() / 2),
                   median.end());
  const double body = median[median.size() / 2];
  const double top = boxes.front().bbox().top();
  double first = 0;
  for (const auto& b : boxes) {
    // A box belongs to the first line when its top lies within half its own height of the first
    // box's top; the largest font among those boxes is taken.
    if (std::abs(b.bbox().top() - top) < b.bbox().height() / 2) {
      first = std::max(first, b.get_font_size());
    }
  }
  // Without the body > 0 test, a page whose sizes are all reported as zero would always pass,
  // since any first is at least zero.
  return body > 0 && first >= body * 1.25;
}

}  // namespace

std::variant<DocumentText, ReadError> read_text(std::string_view bytes, int max_pages,
                                                std::size_t max_text_bytes) {
  // Set on every call, so Poppler's messages are silenced in this process, including in a forked
  // reader.
  poppler::set_debug_error_function(quiet, nullptr);
  // Anything not starting with the PDF header is refused before Poppler sees it.
  if (bytes.size() < 5 || bytes.substr(0, 5) != "%PDF-") {
    return ReadError{ReadFailure::kBroken};
  }
  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!doc) {
    // Poppler cannot tell a wrong password from damage here; an encryption dictionary can.
    return ReadError{bytes.find("/Encrypt") != std::string_view::npos ? ReadFailure::kEncrypted
                                                                      : ReadFailure::kBroken};
  }
  // A document that loaded but is still locked or encrypted is refused rather than read.
  if (doc->is_locked() || doc->is_encrypted()) {
    return ReadError{ReadFailure::kEncrypted};
  }
  const int count = doc->pages();
  if (count <= 0) {
    return ReadError{ReadFailure::kNoPages};
  }
  // The real page count travels with kTooManyPages so the caller can report it.
  if (count > max_pages) {
    return ReadError{ReadFailure::kTooManyPages, count};
  }
  DocumentText out;
  out.title = utf8(doc->info_key("Title"));
  // Only the root's direct children are taken, so nested outline entries are left out; a missing
  // outline leaves the list empty.
  if (std::unique_ptr<poppler::toc> toc(doc->create_toc()); toc && toc->root()) {
    for (auto* item : toc->root()->children()) {
      out.outline.push_back(utf8(item->title()));
    }
  }
  out.pages.reserve(static_cast<std::size_t>(count));
  std::size_t total = 0;
  // A page Poppler cannot create still gets an empty PageText, so pages stay aligned with page
  // numbers.
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    PageText text;
    if (page) {
      const auto raw = page->text(poppler::rectf(), poppler::page::physical_layout).to_utf8();
      // The budget counts bytes of extracted UTF-8 summed over all pages so far. Once it is
      // exceeded, the whole read fails instead of returning a truncated text.
      total += raw.size();
      if (total > max_text_bytes) {
        return ReadError{ReadFailure::kTooMuchText};
      }
      text.lines = split_lines(std::string(raw.begin(), raw.end()));
      text.first_line_larger = first_line_larger(*page);
    }
    out.pages.push_back(std::move(text));
  }
  return out;
}

}  // namespace quillara::pdf

namespace quillara::pdf {

namespace {

// The failure is stored as its enum's integer value and cast back by from_json, so the
// enumerators' order is part of the format shared by child and parent.
nlohmann::json to_json(const std::variant<DocumentText, ReadError>& read) {
  if (const auto* e = std::get_if<ReadError>(&read)) {
    return {{"failure", static_cast<int>(e->failure)}, {"page_count", e->page_count}};
  }
  const auto& doc = std::get<DocumentText>(read);
  nlohmann::json pages = nlohmann::json::array();
  for (const auto& p : doc.pages) {
    pages.push_back({{"lines", p.lines}, {"larger", p.first_line_larger}});
  }
  return {{"title", doc.title}, {"outline", doc.outline}, {"pages", std::move(pages)}};
}

// A "failure" key marks an error result; otherwise the fields are read back in exactly the shape
// to_json writes them.
std::variant<DocumentText, ReadError> from_json(const nlohmann::json& j) {
  if (j.contains("failure")) {
    return ReadError{static_cast<ReadFailure>(j["failure"].get<int>()), j["page_count"].get<int>()};
  }
  DocumentText doc;
  doc.title = j["title"].get<std::string>();
  doc.outline = j["outline"].get<std::vector<std::string>>();
  for (const auto& p : j["pages"]) {
    doc.pages.push_back({p["lines"].get<std::vector<std::string>>(), p["larger"].get<bool>()});
  }
  return doc;
}

// Loops until every byte is written, retrying interrupted calls and stopping silently on any other
// error or zero-byte write. Short output then fails to parse in the parent and becomes kBroken.
void write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const auto n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

// The process's current virtual size: the child's memory limit is counted on top of it.
std::size_t virtual_size() {
  // The first field of statm is the total size in pages. If it cannot be read, the size counts as
  // zero, leaving the limit as just the configured allowance.
  std::size_t pages = 0;
  std::ifstream statm("/proc/self/statm");
  if (!(statm >> pages)) {
    pages = 0;
  }
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The reader's side of the fork: it keeps only its pipe, runs under the limits, writes the text
// as JSON and exits (2: unreadable, 3: out of memory).
[[noreturn]] void run_reader(int pipe_fd, std::string_view bytes, int max_pages,
                             const IsolatedLimits& limits, std::size_t memory) {
  // A copy of a client's socket would keep that connection open after the server closed it.
  const auto fd = static_cast<unsigned>(pipe_fd);
  ::close_range(3, fd - 1, 0);
  ::close_range(fd + 1, ~0U, 0);
  // The processor limit is the deadline rounded up to whole seconds, at least one. For example,
  // 120000 ms gives 120 s soft and 121 s hard, so SIGXCPU is sent before SIGKILL.
  const auto seconds = static_cast<rlim_t>(
      std::max<long long>(1, std::chrono::ceil<std::chrono::seconds>(limits.deadline).count()));
  const rlimit cpu{seconds, seconds + 1};
  // RLIMIT_AS caps the child's whole address space, which after the fork still holds the server's
  // mappings; that is why the parent adds the allowance to its own size.
  const rlimit as{memory, memory};
  ::setrlimit(RLIMIT_CPU, &cpu);
  ::setrlimit(RLIMIT_AS, &as);
  // Any exception from reading or serialising ends the child with a distinct exit status, instead
  // of unwinding into the server code it inherited from the fork.
  std::string out;
  try {
    out = to_json(read_text(bytes, max_pages, limits.max_text_bytes)).dump();
  } catch (const std::bad_alloc&) {
    ::_exit(3);
  } catch (...) {
    ::_exit(2);
  }
  // Nothing is written until the JSON is complete, so a child stopped earlier leaves the pipe
  // empty.
  write_all(pipe_fd, out);
  ::_exit(0);
}

// Reads the reader's output until it closes its end; stops early at the deadline or when the
// caller cancels, and says which.
std::optional<ReadFailure> collect(int fd, std::chrono::milliseconds deadline,
                                   const std::function<bool()>& cancelled, std::string& data) {
  // Deadline and cancel are checked before every poll, and each poll waits at most 200 ms. Either
  // is therefore noticed within about a fifth of a second, even while the child writes nothing.
  const auto until = std::chrono::steady_clock::now() + deadline;
  char buf[65536];
  for (;;) {
    if (std::chrono::steady_clock::now() >= until) {
      return ReadFailure::kTimedOut;
    }
    if (cancelled && cancelled()) {
      return ReadFailure::kCancelled;
    }
    pollfd p{fd, POLLIN, 0};
    // A timeout or a failed poll just goes round again to recheck the deadline and cancel.
    if (::poll(&p, 1, 200) <= 0) {
      continue;
    }
    const auto n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // End of file, once every write end is closed, is the normal finish. A read error ends
    // collection the same way, and the exit status then decides the result.
    if (n <= 0) {
      return std::nullopt;
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::variant<DocumentText, ReadError> read_text_isolated(std::string_view bytes, int max_pages,
                                                         const IsolatedLimits& limits,
                                                         const std::function<bool()>& cancelled) {
  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of any program the process later executes.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot open a pipe for the PDF reader");
  }
  // Measured before forking, so the limit is the server's size at this moment plus the allowance.
  const std::size_t memory = virtual_size() + limits.memory_bytes;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw std::runtime_error("cannot start the PDF reader");
  }
  // run_reader never returns, so the child cannot fall through into the parent's code below.
  if (pid == 0) {
    run_reader(fds[1], bytes, max_pages, limits, memory);
  }
  ::close(fds[1]);
  // The parent's write end is already closed, so end of file arrives as soon as the child's copy
  // closes at exit.
  std::string data;
  const auto stopped = collect(fds[0], limits.deadline, cancelled, data);
  ::close(fds[0]);
  // The child is killed only when collection stopped early; otherwise it has closed its pipe and
  // is exiting by itself.
  if (stopped) {
    ::kill(pid, SIGKILL);
  }
  // The child is always reaped, killed or not, so no zombie is left; the loop retries waits
  // interrupted by signals.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (stopped) {
    return ReadError{*stopped};
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // Killed for its processor time, or out of memory: the PDF asks for more than allowed.
    const bool too_demanding = WIFSIGNALED(status) || WEXITSTATUS(status) == 3;
    // Exit status 2, from any non-memory exception in the child, or any other non-zero status is
    // reported as a broken PDF.
    return ReadError{too_demanding ? ReadFailure::kTimedOut : ReadFailure::kBroken};
  }
  // Parsing without exceptions turns empty or truncated output into a discarded value instead of a
  // throw.
  const auto j = nlohmann::json::parse(data, nullptr, false);
  if (j.is_discarded()) {
    return ReadError{ReadFailure::kBroken};
  }
  return from_json(j);
}

}  // namespace quillara::pdf
