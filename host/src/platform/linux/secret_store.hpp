// The secure store on Linux: the desktop's Secret Service through libsecret.
#pragma once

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

}  // namespace quillara
