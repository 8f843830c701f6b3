// The secure store on Linux: the desktop's Secret Service through libsecret,
// with a file in the user's data folder where no Secret Service runs.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/secure_store.hpp"

namespace quillara {

class SecretServiceStore final : public SecureStore {
 public:
  // Items are stored under a schema named after the application identifier,
  // with one attribute, `key`.
  explicit SecretServiceStore(std::string app_id);

  StoreResult<std::optional<std::string>> get(std::string_view key) override;
  StoreResult<std::monostate> set(std::string_view key, std::string_view value) override;
  StoreResult<std::monostate> remove(std::string_view key) override;

 private:
  std::string schema_name_;
  std::string label_prefix_;
};

// The store the application uses: the Secret Service under `app_id`, and
// where it cannot be reached, a file in `fallback_folder` (see
// KeyringFirstStore).
std::shared_ptr<SecureStore> keyring_first_store(std::string app_id,
                                                 std::filesystem::path fallback_folder);

}  // namespace quillara
