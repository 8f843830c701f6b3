#pragma once
// One HTTP request and its response as the handlers see them, free of any transport type.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillara::http {

using Fields = std::vector<std::pair<std::string, std::string>>;

bool iequals(std::string_view a, std::string_view b);
// Without the spaces and tabs a header value may carry at either end.
std::string_view trim_blanks(std::string_view s);

struct Request {
  std::string method;
  std::string target;                              // as sent, query included
  std::string path;                                // percent-decoded, without the query
  std::multimap<std::string, std::string> params;  // decoded query parameters
  Fields headers;
  std::string body;
  std::string remote_addr;
  // Set by the transport once the client has closed its connection while the handler runs;
  // long work may stop then. Null when nobody watches.
  std::shared_ptr<std::atomic<bool>> client_gone;

  // The first value of a header (names compare case-insensitively); empty when absent.
  std::string header(std::string_view name) const;
  std::vector<std::string> header_values(std::string_view name) const;
  bool has_header(std::string_view name) const;
  bool has_param(const std::string& key) const { return params.contains(key); }
  std::string param(const std::string& key) const;
};

// A piece-by-piece body: the producer calls `write` for every piece; it answers false once the
// client has gone, and the producer should then stop.
using StreamWriter = std::function<bool(std::string_view)>;
using StreamProducer = std::function<void(const StreamWriter&)>;

struct Response {
  // A slice of a file on disk, sent without loading it whole.
  struct FileSlice {
    std::string path;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
  };

  int status = 200;
  Fields headers;
  std::string body;
  std::optional<FileSlice> file;  // used instead of `body` when set
  StreamProducer stream;          // chunked body, used instead of both when set

  // Replaces every value of the header.
  void set_header(std::string_view name, std::string value);
  void add_header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
  }
  std::string header(std::string_view name) const;
  bool has_header(std::string_view name) const;
  void set_content(std::string content, std::string type) {
    body = std::move(content);
    set_header("Content-Type", std::move(type));
  }
};

// Splits a request target into its decoded path and query parameters; false when the target
// is not an origin-form path or has a malformed escape.
bool parse_target(const std::string& target, std::string& path,
                  std::multimap<std::string, std::string>& params);

}  // namespace quillara::http

namespace quillara::http {

// A handler's first look at a request, taken before its body is read: either the answer
// (an error, or a reply that needs no body) or the body limit and how to finish once the
// body is in `Request::body`.
struct Admission {
  std::optional<Response> answer;
  std::size_t max_body = 0;
  std::function<Response(Request&)> finish;

  static Admission answered(Response res) { return Admission{std::move(res), 0, {}}; }
};

}  // namespace quillara::http
