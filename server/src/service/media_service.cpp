#include "service/media_service.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "core/crypto.hpp"
#include "core/media_rules.hpp"
#include "core/uploads.hpp"
#include "http/errors.hpp"
#include "http/static_site.hpp"
#include "repo/book_repo.hpp"
#include "repo/media_repo.hpp"
#include "repo/user_repo.hpp"
#include "service/book_service.hpp"

namespace quillara::service {

namespace fs = std::filesystem;

void MediaService::register_file(db::Connection& conn, const std::string& rel,
                                 const std::string& content_type, std::uintmax_t size,
                                 const std::string& now) {
  repo::MediaRepo(conn).replace({rel, std::nullopt, "demo", content_type,
                                 static_cast<std::int64_t>(size), std::nullopt, now});
}

namespace {
// Base64 of `bytes` with room for the other fields and the JSON framing.
std::size_t encoded_body_limit(std::size_t bytes) {
  return (bytes + 2) / 3 * 4 + std::size_t{64} * 1024;
}
}  // namespace

http::BodyGrant MediaService::upload_grant(const std::optional<Principal>& who,
                                           const std::string& purpose) {
  if (!who) {
    throw http::unauthorized();
  }
  std::size_t largest = 0;
  for (const char* p : {"avatar", "logo", "attachment"}) {
    if ((purpose.empty() || purpose == p) && may_upload(who->memberships, p)) {
      largest = std::max(largest, upload_rule(p)->largest());
    }
  }
  if (!purpose.empty() && !upload_rule(purpose)) {
    throw http::bad_request("Unknown upload purpose '" + purpose + "'.");
  }
  if (largest == 0) {
    throw http::forbidden("Your role may not upload files for this purpose.");
  }
  std::unique_lock lock(in_flight_mutex_);
  int& mine = in_flight_[who->user_id];
  if (mine >= kUploadsInFlight) {
    http::ApiError e(429, "too_many_uploads",
                     "Wait for your other uploads to finish, then try again.");
    e.headers.emplace_back("Retry-After", "5");
    throw e;
  }
  ++mine;
  std::shared_ptr<void> hold(nullptr, [this, user = who->user_id](void*) {
    std::lock_guard release(in_flight_mutex_);
    if (auto it = in_flight_.find(user); it != in_flight_.end() && --it->second <= 0) {
      in_flight_.erase(it);
    }
  });
  return {encoded_body_limit(largest), std::move(hold)};
}

records::Uploaded MediaService::upload(const Principal& who,
                                       const records::UploadRequest& request) {
  const auto& purpose = request.purpose;
  const auto& content_type = request.content_type;
  const auto rule = upload_rule(purpose);
  if (!rule) {
    throw http::bad_request("Unknown upload purpose '" + purpose + "'.");
  }
  if (!may_upload(who.memberships, purpose)) {
    throw http::forbidden("Your role may not upload files for this purpose.");
  }
  if (!rule->accepts(content_type)) {
    throw http::ApiError(415, "unsupported_type",
                         "Files of type '" + content_type + "' can't be uploaded here.");
  }
  const auto limit = rule->limit_for(content_type);
  const auto& encoded = request.data_base64;
  if (encoded.size() > (limit + 2) / 3 * 4) {
    throw http::ApiError(413, "payload_too_large", "The file is too large.");
  }
  std::string bytes;
  if (!crypto::base64_decode(encoded, bytes)) {
    throw http::bad_request("Field 'data_base64' is not valid base64.");
  }
  if (bytes.empty()) {
    throw http::bad_request("The file is empty.");
  }
  if (bytes.size() > limit) {
    throw http::ApiError(413, "payload_too_large", "The file is too large.");
  }
  // The declared type decides how the file is served; the bytes must agree with it.
  if (!content_matches_type(content_type, bytes)) {
    throw http::ApiError(415, "type_mismatch",
                         "The file's contents are not of type '" + content_type + "'.");
  }
  // The stored name is random; the client's file name never becomes part of a path.
  const std::string rel = std::string(rule->is_public ? "public/" : "") + purpose + "/" +
                          crypto::random_token(16) + "." + extension_for(content_type);
  const fs::path target = media_dir_ / rel;
  fs::create_directories(target.parent_path());
  {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      throw std::runtime_error("could not write " + target.string());
    }
  }
  // The quota check and the insert are one write transaction, so parallel uploads cannot all
  // pass the check before any of them is counted.
  bool stored = false;
  {
    auto conn = db_.acquire();
    db::Transaction tx(*conn);
    repo::MediaRepo media(*conn);
    const auto used = static_cast<std::uintmax_t>(media.used_bytes(who.user_id));
    if (used + bytes.size() <= quota_bytes_) {
      media.insert({rel, who.user_id, purpose, content_type,
                    static_cast<std::int64_t>(bytes.size()), request.filename,
                    to_iso(clock_.now())});
      tx.commit();
      stored = true;
    }
  }
  if (!stored) {
    std::error_code ec;
    fs::remove(target, ec);
    throw http::ApiError(413, "quota_exceeded", "Your upload space is full.");
  }
  return {"/media/" + rel, bytes.size(), content_type};
}

namespace {

// Whether the caller shares a workspace with the file's owner (or is the owner).
bool shares_workspace(db::Connection& conn, const Principal& who, const std::string& owner_id) {
  if (owner_id == who.user_id) {
    return true;
  }
  for (const auto& m : who.memberships) {
    if (m.role == Role::kSuperAdmin) {
      return true;
    }
  }
  for (const auto& theirs : repo::UserRepo(conn).memberships(owner_id)) {
    for (const auto& mine : who.memberships) {
      if (mine.tenant_id == theirs.tenant_id) {
        return true;
      }
    }
  }
  return false;
}

// Whether the file is shown in a book the caller may read: a publisher's staff upload images and
// audio for their books, and the books' readers are in no workspace of theirs. Only books of a
// workspace where the owner is staff count, so nobody can lend another's file to a book.
bool in_readable_book(db::Connection& conn, const Principal& who, const std::string& owner_id,
                      const std::string& rel) {
  const auto books = repo::MediaRepo(conn).books_showing(owner_id, rel);
  repo::BookRepo repo(conn);
  return std::any_of(books.begin(), books.end(), [&](const std::string& id) {
    const auto book = repo.by_id(id);
    return book && can_read_book(who.memberships, repo.access_facts(*book, who.user_id));
  });
}

}  // namespace

MediaFile MediaService::file(const std::optional<Principal>& who, const std::string& rest) {
  const bool is_public = rest.rfind("public/", 0) == 0;
  if (!is_public && !who) {
    throw http::unauthorized();
  }
  const auto path = is_safe_media_path(rest) ? http::safe_join(media_dir_, rest) : std::nullopt;
  if (!path) {
    throw http::not_found("No such file.");
  }
  auto conn = db_.acquire();
  const auto stored = repo::MediaRepo(*conn).by_path(rest);
  std::error_code ec;
  if (!stored || !fs::is_regular_file(*path, ec)) {
    throw http::not_found("No such file.");
  }
  MediaFile out{*path, stored->content_type};
  const auto& owner = stored->owner_id;
  if (!is_public) {
    if (const auto book_id = media_book_id(rest)) {
      readable_book(*conn, *who, *book_id);  // 403/404 like the book itself
    } else if (owner && !shares_workspace(*conn, *who, *owner) &&
               !in_readable_book(*conn, *who, *owner, rest)) {
      throw http::forbidden("This file belongs to another workspace.");
    }
  }
  return out;
}

}  // namespace quillara::service
