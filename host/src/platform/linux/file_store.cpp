#include "platform/linux/file_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "core/nonce.hpp"

namespace quillara {
namespace {

using Json = nlohmann::json;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  // Closes now, reporting the result (a delayed write error shows here).
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

StoreFailure system_failure(std::string_view what) {
  return StoreFailure{std::string(what) + ": " + std::generic_category().message(errno)};
}

// The store's folder, created 0700 if missing, opened without following a
// link and narrowed to 0700 if it grants anyone else access.
StoreResult<std::shared_ptr<Descriptor>> open_folder(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder.parent_path(), ignored);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return system_failure("cannot create the store folder");
  }
  auto fd = std::make_shared<Descriptor>(
      ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd->valid()) {
    return system_failure("cannot open the store folder");
  }
  struct stat info {};
  if (::fstat(fd->get(), &info) != 0) {
    return system_failure("cannot inspect the store folder");
  }
  if (info.st_uid != ::geteuid()) {
    return StoreFailure{"the store folder belongs to another user"};
  }
  if ((info.st_mode & 077) != 0 && ::fchmod(fd->get(), 0700) != 0) {
    return system_failure("cannot restrict the store folder");
  }
  return fd;
}

// The stored keys; an empty object when there is no file or its content is
// not a JSON object.
StoreResult<Json> read_entries(const Descriptor& folder) {
  const std::string name(FileSecretStore::kFileName);
  Descriptor file(::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid()) {
    if (errno == ENOENT) {
      return Json::object();
    }
    return system_failure("cannot open the store file");
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    return system_failure("cannot inspect the store file");
  }
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    return StoreFailure{"the store file is not a regular file of this user"};
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const auto count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      return system_failure("cannot read the store file");
    }
    if (count == 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
  auto entries = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  return entries.is_object() ? entries : Json::object();
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const auto count = ::write(fd, text.data(), text.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// Replaces the file atomically: a fresh 0600 file beside it, renamed over it.
StoreResult<std::monostate> write_entries(const Descriptor& folder, const Json& entries) {
  const std::string name(FileSecretStore::kFileName);
  if (entries.empty()) {
    if (::unlinkat(folder.get(), name.c_str(), 0) != 0 && errno != ENOENT) {
      return system_failure("cannot remove the store file");
    }
    return std::monostate{};
  }
  std::string text;
  try {
    text = entries.dump();
  } catch (const Json::exception& error) {
    return StoreFailure{std::string("cannot encode the stored values: ") + error.what()};
  }
  // A random name, so no one can lay a file or link there in advance (standard
  // base64 may contain '/', which a file name may not).
  std::string temporary = "." + name + "." + make_nonce();
  std::ranges::replace(temporary, '/', '_');
  Descriptor file(::openat(folder.get(), temporary.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.valid()) {
    return system_failure("cannot create the store file");
  }
  // The mode asked for above is narrowed by the umask only; make it exact.
  const bool written = ::fchmod(file.get(), 0600) == 0 && write_all(file.get(), text) &&
                       ::fsync(file.get()) == 0 && file.close();
  if (!written || ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
    auto failure = system_failure("cannot write the store file");
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    return failure;
  }
  ::fsync(folder.get());  // best effort: the rename is durable once the folder is
  return std::monostate{};
}

template <typename T>
bool failed(const StoreResult<T>& result) {
  return std::holds_alternative<StoreFailure>(result);
}

}  // namespace

FileSecretStore::FileSecretStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

StoreResult<std::optional<std::string>> FileSecretStore::get(std::string_view key) {
  auto folder = open_folder(folder_);
  if (failed(folder)) {
    return std::get<StoreFailure>(std::move(folder));
  }
  auto entries = read_entries(*std::get<0>(folder));
  if (failed(entries)) {
    return std::get<StoreFailure>(std::move(entries));
  }
  const auto& object = std::get<Json>(entries);
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) {
    return std::optional<std::string>();
  }
  return std::optional<std::string>(found->get<std::string>());
}

StoreResult<std::monostate> FileSecretStore::set(std::string_view key, std::string_view value) {
  auto folder = open_folder(folder_);
  if (failed(folder)) {
    return std::get<StoreFailure>(std::move(folder));
  }
  const auto& descriptor = *std::get<0>(folder);
  auto entries = read_entries(descriptor);
  if (failed(entries)) {
    return std::get<StoreFailure>(std::move(entries));
  }
  auto& object = std::get<Json>(entries);
  object[std::string(key)] = std::string(value);
  return write_entries(descriptor, object);
}

StoreResult<std::monostate> FileSecretStore::remove(std::string_view key) {
  auto folder = open_folder(folder_);
  if (failed(folder)) {
    return std::get<StoreFailure>(std::move(folder));
  }
  const auto& descriptor = *std::get<0>(folder);
  auto entries = read_entries(descriptor);
  if (failed(entries)) {
    return std::get<StoreFailure>(std::move(entries));
  }
  auto& object = std::get<Json>(entries);
  if (object.erase(std::string(key)) == 0) {
    return std::monostate{};
  }
  return write_entries(descriptor, object);
}

KeyringFirstStore::KeyringFirstStore(std::shared_ptr<SecureStore> keyring,
                                     std::shared_ptr<SecureStore> file)
    : keyring_(std::move(keyring)), file_(std::move(file)) {}

StoreResult<std::optional<std::string>> KeyringFirstStore::get(std::string_view key) {
  auto value = keyring_->get(key);
  if (!failed(value) && std::get<0>(value).has_value()) {
    return value;
  }
  return file_->get(key);
}

StoreResult<std::monostate> KeyringFirstStore::set(std::string_view key, std::string_view value) {
  if (failed(keyring_->set(key, value))) {
    return file_->set(key, value);
  }
  // The keyring holds it now; an older copy in the file would outlive a later
  // removal made while the keyring is away. Not fatal: the keyring has won.
  file_->remove(key);
  return std::monostate{};
}

StoreResult<std::monostate> KeyringFirstStore::remove(std::string_view key) {
  // Both places, so the secret is gone wherever an earlier start kept it. The
  // keyring's failure is not the caller's: one that cannot be reached holds
  // nothing this process could read back either.
  keyring_->remove(key);
  return file_->remove(key);
}

}  // namespace quillara
