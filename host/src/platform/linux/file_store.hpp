// The secure store's fallback where no Secret Service runs: one file readable
// by the user alone, as browsers keep their basic password store. The file is
// not encrypted; its protection is the folder's and the file's permissions.
#pragma once

#include <filesystem>
#include <string>

#include "core/secure_store.hpp"

namespace quillara {

class FileSecretStore final : public SecureStore {
 public:
  // Keeps every key in `folder`/secrets.json. The folder is created with mode
  // 0700 (and narrowed to it when it exists); the file has mode 0600 and is
  // replaced atomically. A symbolic link in place of either, or a folder or
  // file owned by someone else, is refused. An unreadable file content reads
  // as no stored keys and is replaced by the next `set`.
  explicit FileSecretStore(std::filesystem::path folder);

  StoreResult<std::optional<std::string>> get(std::string_view key) override;
  StoreResult<std::monostate> set(std::string_view key, std::string_view value) override;
  StoreResult<std::monostate> remove(std::string_view key) override;

  static constexpr std::string_view kFileName = "secrets.json";

 private:
  std::filesystem::path folder_;
};

// The Secret Service first; where it cannot be reached (no session bus, no
// service, a locked keyring that stays locked), the file store. A value
// written to the Secret Service removes the file's copy, so a secret lives in
// one place only; reads fall back to the file when the Secret Service has no
// value, so a secret stored while it was absent survives its arrival.
class KeyringFirstStore final : public SecureStore {
 public:
  KeyringFirstStore(std::shared_ptr<SecureStore> keyring, std::shared_ptr<SecureStore> file);

  StoreResult<std::optional<std::string>> get(std::string_view key) override;
  StoreResult<std::monostate> set(std::string_view key, std::string_view value) override;
  StoreResult<std::monostate> remove(std::string_view key) override;

 private:
  std::shared_ptr<SecureStore> keyring_;
  std::shared_ptr<SecureStore> file_;
};

}  // namespace quillara
