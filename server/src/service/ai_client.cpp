/*
 * Sends a streaming chat-completion request with libcurl and passes the reply text to the caller
 * as it arrives. on_body feeds the raw body bytes to a CompletionStreamReader and passes the
 * resulting pieces on through hand_on. A Transfer shared with the callback records the status,
 * whether any text went out, and whether the caller stopped. After the transfer,
 * stream_chat_completion flushes the reader and reports a stop, a curl error, a non-2xx status, a
 * service error or an empty reply as a failed result.
 */
#include "service/ai_client.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "core/tutor_rules.hpp"

namespace quillara::service {

namespace {

// Reaches on_body through CURLOPT_WRITEDATA, so it lives on the caller's stack for the whole
// transfer.
struct Transfer {
  CURL* curl = nullptr;
  tutor::CompletionStreamReader reader;
  const std::function<bool(const std::string&)>* on_text = nullptr;
  long status = 0;
  bool stopped = false;  // the caller no longer wants the reply
  bool wrote = false;    // some reply text was handed on
};

bool hand_on(Transfer& t, const std::vector<std::string>& pieces) {
  for (const auto& piece : pieces) {
    // Set before the call, so a piece the caller refuses still counts as written.
    t.wrote = true;
    if (!(*t.on_text)(piece)) {
      t.stopped = true;
      return false;
    }
  }
  return true;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // Zero means the status is not known yet, so it is read once, on the first body chunk.
  if (t.status == 0) {
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &t.status);
  }
  if (t.status < 200 || t.status >= 300) {
    return bytes;  // an error page: read and dropped
  }
  // Returning 0 instead of the byte count makes libcurl abort the transfer with a write error.
  return hand_on(t, t.reader.push(std::string_view(data, bytes))) ? bytes : 0;
}

void init_once() {
  static std::once_flag once;
  // curl_global_init is not thread-safe, so call_once runs it only once across threads.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

AiClientResult stream_chat_completion(const AiEndpoint& endpoint, const nlohmann::json& messages,
                                      int max_tokens,
                                      const std::function<bool(const std::string&)>& on_text) {
  init_once();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    return {false, "cannot start a transfer"};
  }
  nlohmann::json request = {{"messages", messages}, {"max_tokens", max_tokens}, {"stream", true}};
  if (!endpoint.model.empty()) {
    request["model"] = endpoint.model;
  }
  // Invalid UTF-8 in the messages is replaced rather than making dump throw.
  const std::string body = request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

  curl_slist* raw_headers = nullptr;
  raw_headers = curl_slist_append(raw_headers, "Content-Type: application/json");
  raw_headers = curl_slist_append(raw_headers, "Accept: text/event-stream");
  if (!endpoint.key.empty()) {
    raw_headers = curl_slist_append(raw_headers, ("Authorization: Bearer " + endpoint.key).c_str());
  }
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(raw_headers,
                                                                      curl_slist_free_all);

  Transfer t;
  t.curl = curl.get();
  t.on_text = &on_text;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, endpoint.url.c_str());
  // Only plain web requests, and no redirects: the key goes to the configured address alone.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  // libcurl does not copy POSTFIELDS, so body must outlive curl_easy_perform.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 180L);
  // A reply that stalls for a minute is given up.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, endpoint.stall_seconds);

  const CURLcode code = curl_easy_perform(c);
  // Checked before the curl code, because a stop by the caller surfaces as a write error.
  if (t.stopped) {
    return {false, "the reader went away"};
  }
  if (code != CURLE_OK) {
    return {false, curl_easy_strerror(code)};
  }
  // Read again because on_body never runs when the body is empty.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.status);
  if (t.status < 200 || t.status >= 300) {
    return {false, "the service answered " + std::to_string(t.status)};
  }
  if (!hand_on(t, t.reader.finish())) {
    return {false, "the reader went away"};
  }
  if (t.reader.error()) {
    return {false, "the service reported: " + *t.reader.error()};
  }
  if (!t.wrote) {
    return {false, "the service sent no reply text"};
  }
  return {true, ""};
}

}  // namespace quillara::service
