/*
 * Fetches a URL into memory with libcurl's easy interface. `download` configures one handle,
 * points its write callback at a stack `Transfer`, runs the request, then turns the transfer's
 * flags and curl's result into one failure text. `Transfer::take` checks the status on the first
 * chunk, reserves the announced length, then appends each chunk, hashes it and publishes the
 * running byte count through `InstallerState`. `status_text` formats a status with its reason
 * phrase from the table.
 */
#include "update/http_download.hpp"

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace quillara::update {
namespace {

// An eleventh redirect makes curl end the transfer with an error.
constexpr long kMaxRedirects = 10;

struct Phrase {
  long status;
  std::string_view text;
};

// The standard reason phrases (RFC 9110 and the registered extensions).
constexpr std::array kPhrases{
    Phrase{200, "OK"},
    Phrase{201, "Created"},
    Phrase{202, "Accepted"},
    Phrase{203, "Non-Authoritative Information"},
    Phrase{204, "No Content"},
    Phrase{205, "Reset Content"},
    Phrase{206, "Partial Content"},
    Phrase{300, "Multiple Choices"},
    Phrase{301, "Moved Permanently"},
    Phrase{302, "Found"},
    Phrase{303, "See Other"},
    Phrase{304, "Not Modified"},
    Phrase{305, "Use Proxy"},
    Phrase{307, "Temporary Redirect"},
    Phrase{308, "Permanent Redirect"},
    Phrase{400, "Bad Request"},
    Phrase{401, "Unauthorized"},
    Phrase{402, "Payment Required"},
    Phrase{403, "Forbidden"},
    Phrase{404, "Not Found"},
    Phrase{405, "Method Not Allowed"},
    Phrase{406, "Not Acceptable"},
    Phrase{407, "Proxy Authentication Required"},
    Phrase{408, "Request Timeout"},
    Phrase{409, "Conflict"},
    Phrase{410, "Gone"},
    Phrase{411, "Length Required"},
    Phrase{412, "Precondition Failed"},
    Phrase{413, "Payload Too Large"},
    Phrase{414, "URI Too Long"},
    Phrase{415, "Unsupported Media Type"},
    Phrase{416, "Range Not Satisfiable"},
    Phrase{417, "Expectation Failed"},
    Phrase{418, "I'm a teapot"},
    Phrase{421, "Misdirected Request"},
    Phrase{422, "Unprocessable Entity"},
    Phrase{423, "Locked"},
    Phrase{424, "Failed Dependency"},
    Phrase{425, "Too Early"},
    Phrase{426, "Upgrade Required"},
    Phrase{428, "Precondition Required"},
    Phrase{429, "Too Many Requests"},
    Phrase{431, "Request Header Fields Too Large"},
    Phrase{451, "Unavailable For Legal Reasons"},
    Phrase{500, "Internal Server Error"},
    Phrase{501, "Not Implemented"},
    Phrase{502, "Bad Gateway"},
    Phrase{503, "Service Unavailable"},
    Phrase{504, "Gateway Timeout"},
    Phrase{505, "HTTP Version Not Supported"},
    Phrase{506, "Variant Also Negotiates"},
    Phrase{507, "Insufficient Storage"},
    Phrase{508, "Loop Detected"},
    Phrase{510, "Not Extended"},
    Phrase{511, "Network Authentication Required"},
};

// `curl_global_init` must run once before any handle exists and is not thread-safe itself;
// `call_once` keeps concurrent downloads from racing it. Its result is not checked; a failure
// shows up when `curl_easy_init` returns null.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, []() { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

bool is_success(long status) { return status >= 200 && status <= 299; }

// Reached by curl only through the raw pointer given to CURLOPT_WRITEDATA, so it must outlive
// `curl_easy_perform`; it lives on `download`'s stack.
struct Transfer {
  CURL* curl = nullptr;
  InstallerState* state = nullptr;
  Bytes body;
  Sha256 hash;
  bool started = false;
  long refused_status = 0;  // a final status outside 2xx
  bool out_of_memory = false;

  // Called once per chunk of the final response's body.
  std::size_t take(const char* data, std::size_t size) {
    if (!started) {
      started = true;
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      if (!is_success(status)) {
        refused_status = status;
        // Returning fewer bytes than offered makes curl abort with a write error, so an error
        // page's body is never stored.
        return 0;
      }
      curl_off_t length = -1;
      curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      // Curl reports -1 when the length is unknown; then `total` stays as the caller left it and
      // the body grows chunk by chunk.
      if (length > 0) {
        state->total.store(static_cast<std::uint64_t>(length));
        try {
          body.reserve(static_cast<std::size_t>(length));
        } catch (const std::bad_alloc&) {
          // A huge announced length can fail the reservation; the flag lets `download` report
          // memory rather than curl's write error.
          out_of_memory = true;
          return 0;
        }
      }
    }
    try {
      body.insert(body.end(), data, data + size);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
      return 0;
    }
    // Hashed while the chunk is still in the processor's cache.
    hash.update({body.data() + body.size() - size, size});
    state->received.store(body.size());
    return size;
  }

  static std::size_t on_data(char* data, std::size_t size, std::size_t count, void* self) {
    // `size * count` is the chunk's byte count; the result tells curl how much was consumed.
    return static_cast<Transfer*>(self)->take(data, size * count);
  }
};

}  // namespace

// Linear search over the table: 404 gives "404 Not Found", 299 has no phrase and gives just "299".
std::string status_text(long status) {
  for (const auto& phrase : kPhrases) {
    if (phrase.status == status) {
      return std::to_string(status) + " " + std::string(phrase.text);
    }
  }
  return std::to_string(status);
}

std::variant<Downloaded, DownloadFailure> download(const std::string& url,
                                                   std::string_view user_agent,
                                                   InstallerState& state) {
  init_curl_once();
  const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    return DownloadFailure{"the HTTP client cannot be created"};
  }
  // Zeroed first, so a leading NUL after the transfer means curl wrote no detail there.
  std::array<char, CURL_ERROR_SIZE> error_text{};
  Transfer transfer;
  transfer.curl = curl.get();
  transfer.state = &state;
  // Held in a `std::string` so curl receives a NUL-terminated copy of the view.
  const std::string agent(user_agent);

  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, kMaxRedirects);
  // Stops curl from using signals for its timeouts, which would be unsafe off the main thread.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);  // runs off the main thread
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error_text.data());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Transfer::on_data);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = curl_easy_perform(curl.get());
  // Both deliberate aborts in `take` also surface as curl's write error, so their own causes are
  // checked before `code`.
  if (transfer.refused_status != 0) {
    return DownloadFailure{"download: " + status_text(transfer.refused_status)};
  }
  if (transfer.out_of_memory) {
    return DownloadFailure{"download: out of memory"};
  }
  if (code != CURLE_OK) {
    const std::string detail =
        error_text.front() != '\0' ? std::string(error_text.data()) : curl_easy_strerror(code);
    return DownloadFailure{"download: " + detail};
  }
  // A response without a body never reached the write callback.
  long status = 0;
  // A 204 reply or an empty error page never calls `take`, so the final status is checked here as
  // well.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (!is_success(status)) {
    return DownloadFailure{"download: " + status_text(status)};
  }
  return Downloaded{.body = std::move(transfer.body), .sha256_hex = transfer.hash.finish_hex()};
}

}  // namespace quillara::update
