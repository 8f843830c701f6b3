#pragma once
// Files outside the API: the browser edition of the client (every unknown path answered with
// its index.html, each HTML page with fresh nonces and a content security policy) and the
// installers and update files under /downloads/.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "http/message.hpp"

namespace quillara::http {

// `rel` joined below `root`, or nullopt when it would leave it (".." segments, hidden names,
// back-slashes, control characters, or a link that points outside).
std::optional<std::filesystem::path> safe_join(const std::filesystem::path& root,
                                               const std::string& rel);

// The CSP hash sources ('sha256-…') of the inline scripts of an HTML document.
std::vector<std::string> inline_script_hashes(const std::string& html);

// The policy sent with an HTML page: its own origin and the hashes of its inline scripts.
std::string content_security_policy(const std::vector<std::string>& script_hashes);

class StaticSite {
 public:
  // `/downloads/x` is looked up in `downloads_dir`, then in `installers_dir` when not empty.
  StaticSite(std::filesystem::path web_dir, std::filesystem::path downloads_dir,
             std::filesystem::path installers_dir = {});

  Response serve_web(const Request& req);
  Response serve_download(const std::string& rel, const Request& req);

 private:
  struct CachedFile {
    std::filesystem::file_time_type mtime;
    std::uintmax_t size = 0;
    std::shared_ptr<const std::string> content;
    std::vector<std::string> script_hashes;  // HTML only
    std::string etag;
  };
  std::optional<std::filesystem::path> resolve_web_path(const std::string& url_path) const;
  std::shared_ptr<const CachedFile> load(const std::filesystem::path& file);

  std::filesystem::path web_dir_;
  std::filesystem::path downloads_dir_;
  std::filesystem::path installers_dir_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const CachedFile>> cache_;
};

}  // namespace quillara::http
