/*
 * Serves the built browser client and downloadable files from disk. safe_join keeps every
 * requested relative path inside a root folder. For web requests, resolve_web_path picks a file
 * under the web folder, and load reads it into a cache keyed by path and checked again by
 * modification time and size. For HTML, load also hashes the inline scripts so serve_web can name
 * them in a content security policy. Downloads are not cached; they go out as a file slice.
 */
#include "http/static_site.hpp"

#include <fstream>
#include <sstream>

#include "core/crypto.hpp"
#include "core/uploads.hpp"
#include "http/errors.hpp"
#include "http/ranges.hpp"
#include "http/router.hpp"

namespace quillara::http {

namespace fs = std::filesystem;

namespace {
// Inline scripts whose text contains this marker are left out of the hashes.
constexpr const char* kScriptPlaceholder = "__QUILLARA_SCRIPT_NONCE__";

// Lowering one character at a time keeps the length, so offsets found in the lowered copy also
// index the original.
std::string lower(std::string s) {
  for (auto& c : s) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

bool is_regular(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}
}  // namespace

// Splits `rel` on '/' and drops empty segments, so "/a//b/" joins as root/a/b. Each remaining
// segment is checked before it is appended.
std::optional<fs::path> safe_join(const fs::path& root, const std::string& rel) {
  fs::path out = root;
  std::size_t start = 0;
  bool any = false;
  while (start <= rel.size()) {
    const auto slash = rel.find('/', start);
    const std::string seg =
        rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Moving `start` past the end stops the loop after the last segment. For "a/", the second pass
    // reads an empty segment and sets start to 3.
    start = slash == std::string::npos ? rel.size() + 1 : slash + 1;
    if (seg.empty()) {
      continue;
    }
    // A leading dot rejects ".", ".." and hidden names alike, so no segment can climb out
    // lexically.
    if (seg[0] == '.' || seg.find('\\') != std::string::npos) {
      return std::nullopt;
    }
    for (char c : seg) {
      if (static_cast<unsigned char>(c) < 0x20) {
        return std::nullopt;
      }
    }
    out /= seg;
    any = true;
  }
  // An empty `rel`, or one made only of slashes, names the root itself and is refused.
  if (!any) {
    return std::nullopt;
  }
  // A symbolic link inside the tree must not lead out of it.
  std::error_code ec;
  const auto real_root = fs::weakly_canonical(root, ec);
  const auto real = fs::weakly_canonical(out, ec);
  if (ec) {
    return std::nullopt;
  }
  // Compares whole path elements, so root /srv/web does not accept /srv/webx: "web" and "webx"
  // differ, and the mismatch stops before the root's end.
  const auto mismatch = std::mismatch(real_root.begin(), real_root.end(), real.begin(), real.end());
  if (mismatch.first != real_root.end()) {
    return std::nullopt;
  }
  // The joined path is returned, not its canonical form.
  return out;
}

// Finds each "<script" in a lowered copy and takes the text up to the next "</script" from the
// original HTML. It hashes that text unless the tag has a src attribute, the text is empty, or the
// text holds the placeholder. A tag or script left unterminated ends the scan.
std::vector<std::string> inline_script_hashes(const std::string& html) {
  std::vector<std::string> hashes;
  const std::string lowered = lower(html);
  std::size_t pos = 0;
  while ((pos = lowered.find("<script", pos)) != std::string::npos) {
    const auto tag_end = lowered.find('>', pos);
    if (tag_end == std::string::npos) {
      break;
    }
    const std::string tag = lowered.substr(pos, tag_end - pos);
    const auto close = lowered.find("</script", tag_end);
    if (close == std::string::npos) {
      break;
    }
    const bool external = tag.find(" src=") != std::string::npos;
    const std::string content = html.substr(tag_end + 1, close - tag_end - 1);
    if (!external && !content.empty() && content.find(kScriptPlaceholder) == std::string::npos) {
      hashes.push_back("'sha256-" + crypto::sha256_base64(content) + "'");
    }
    // Skips the 8 characters of "</script" and searches on from there.
    pos = close + 8;
  }
  return hashes;
}

std::string content_security_policy(const std::vector<std::string>& script_hashes) {
  std::string script_src = "script-src 'self'";
  for (const auto& h : script_hashes) {
    script_src += " " + h;
  }
  return "default-src 'self'; " + script_src +
         "; style-src 'self' 'unsafe-inline'; font-src 'self' data:; img-src 'self' data: blob: "
         "https:; media-src 'self' blob: "
         "https:; connect-src 'self'; object-src 'none'; base-uri 'self'; frame-src 'none'";
}

StaticSite::StaticSite(fs::path web_dir, fs::path downloads_dir, fs::path installers_dir)
    : web_dir_(std::move(web_dir)),
      downloads_dir_(std::move(downloads_dir)),
      installers_dir_(std::move(installers_dir)) {}

// Returns the cached entry while the file's mtime and size are unchanged; otherwise it rereads the
// file. Returns null when the file cannot be stat'ed or opened.
std::shared_ptr<const StaticSite::CachedFile> StaticSite::load(const fs::path& file) {
  std::error_code ec;
  const auto mtime = fs::last_write_time(file, ec);
  const auto size = fs::file_size(file, ec);
  if (ec) {
    return nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(file.string());
    if (it != cache_.end() && it->second->mtime == mtime && it->second->size == size) {
      return it->second;
    }
  }
  // The file is read without the lock held, so a slow read does not block other lookups.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return nullptr;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  auto entry = std::make_shared<CachedFile>();
  entry->mtime = mtime;
  entry->size = size;
  auto content = std::make_shared<std::string>(buf.str());
  if (file.extension() == ".html") {
    entry->script_hashes = inline_script_hashes(*content);
  }
  // The ETag is the first 27 base64 characters of the content's SHA-256, in quotes.
  entry->etag = "\"" + crypto::sha256_base64(*content).substr(0, 27) + "\"";
  entry->content = std::move(content);
  std::lock_guard lock(mutex_);
  // Replaces any older entry. Callers still holding the old shared_ptr keep their own copy alive.
  cache_[file.string()] = entry;
  return entry;
}

// One trailing slash is stripped, then candidates are tried in order. For "/book/3" these are
// "/book/3", "/book/3.html", "/book/3/index.html", and finally "index.html", which answers every
// path that matches nothing else.
std::optional<fs::path> StaticSite::resolve_web_path(const std::string& url_path) const {
  std::string path = url_path;
  if (!path.empty() && path.back() == '/') {
    path.pop_back();
  }
  std::vector<std::string> candidates;
  if (!path.empty()) {
    candidates = {path, path + ".html", path + "/index.html"};
  }
  candidates.emplace_back("index.html");
  for (const auto& c : candidates) {
    if (auto p = safe_join(web_dir_, c); p && is_regular(*p)) {
      return p;
    }
  }
  return std::nullopt;
}

Response StaticSite::serve_web(const Request& req) {
  const auto file = resolve_web_path(req.path);
  const auto entry = file ? load(*file) : nullptr;
  if (!entry) {
    return error_response(404, "not_found",
                          "The browser edition is not built; build the web client first.");
  }
  Response res;
  if (file->extension() == ".html") {
    // Pages go out exactly as built: the offline cache checks every file against the hash
    // recorded at build time, so per-response nonces would keep it from ever installing.
    // The policy therefore allows the page's own scripts by origin and by hash only.
    res.set_header("Content-Security-Policy", content_security_policy(entry->script_hashes));
  }
  res.set_header("Cache-Control", "no-cache");
  res.set_content(*entry->content, content_type_for_path(file->string()));
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Referrer-Policy", "same-origin");
  apply_etag(req, res, entry->etag);
  // The range is taken over the full cached content, after the body and ETag are set.
  apply_range(req, res, entry->content->size());
  return res;
}

// Looks in the downloads folder first, then in the installers folder if one was given. The body is
// a slice of the whole file, not a copy read into memory.
Response StaticSite::serve_download(const std::string& rel, const Request& req) {
  auto file = safe_join(downloads_dir_, rel);
  if ((!file || !is_regular(*file)) && !installers_dir_.empty()) {
    file = safe_join(installers_dir_, rel);
  }
  std::error_code ec;
  // Size stays 0 when no file was found. The check below refuses that case and any failure to read
  // the size.
  const auto size = file && is_regular(*file) ? fs::file_size(*file, ec) : 0;
  if (!file || !is_regular(*file) || ec) {
    return error_response(404, "not_found", "No such download.");
  }
  Response res;
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Cache-Control", "no-cache");
  res.set_header("Content-Type", content_type_for_path(file->string()));
  res.file = Response::FileSlice{file->string(), 0, size};
  apply_range(req, res, size);
  return res;
}

}  // namespace quillara::http
