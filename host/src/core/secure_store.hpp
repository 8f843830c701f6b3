// The operating system's credential store, as the secure-store commands use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quillara {

struct StoreFailure {
  std::string message;
};

template <typename T>
using StoreResult = std::variant<T, StoreFailure>;

class SecureStore {
 public:
  SecureStore() = default;
  SecureStore(const SecureStore&) = delete;
  SecureStore& operator=(const SecureStore&) = delete;
  virtual ~SecureStore() = default;

  // The stored text, or nothing when the key has none.
  virtual StoreResult<std::optional<std::string>> get(std::string_view key) = 0;
  virtual StoreResult<std::monostate> set(std::string_view key, std::string_view value) = 0;
  // Removing a key that has nothing stored succeeds.
  virtual StoreResult<std::monostate> remove(std::string_view key) = 0;
};

}  // namespace quillara
