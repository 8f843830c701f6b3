/*
 * Keeps secrets in the desktop Secret Service through libsecret's synchronous password calls: one
 * item per key, under a schema named after the application identifier with the single string
 * attribute `key`. Each method builds that schema afresh from `schema_name_`, makes one blocking
 * call and turns any GError into a StoreFailure carrying its message. `keyring_first_store` puts
 * this store in front of a FileSecretStore, and `create_secure_store` places that file's folder
 * under the user's data directory.
 */
#include "platform/linux/secret_store.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <utility>

#include "platform/linux/file_store.hpp"
#include "platform/shell.hpp"

namespace quillara {
namespace {

struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

struct ValueDeleter {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueDeleter>;

// The schema borrows `name`'s characters, so it is only usable while that string lives; the
// callers pass the member `schema_name_`, which outlives each call. The entry with a null name
// ends the attribute list.
SecretSchema make_schema(const std::string& name) {
  SecretSchema schema{};
  schema.name = name.c_str();
  schema.flags = SECRET_SCHEMA_NONE;
  schema.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
  return schema;
}

// Takes ownership of the GError and frees it on return. A null error, as from a store call that
// returned FALSE without setting one, gets the generic text instead.
StoreFailure failure(GError* raw) {
  const ErrorPtr error(raw);
  return StoreFailure{error ? error->message : "secret service failure"};
}

}  // namespace

SecretServiceStore::SecretServiceStore(std::string app_id)
    : schema_name_(std::move(app_id)), label_prefix_("Quillara: ") {}

StoreResult<std::optional<std::string>> SecretServiceStore::get(std::string_view key) {
  const auto schema = make_schema(schema_name_);
  const std::string attribute(key);
  GError* error = nullptr;
  const ValuePtr secret(secret_password_lookup_binary_sync(&schema, nullptr, &error, "key",
                                                           attribute.c_str(), nullptr));
  if (error != nullptr) {
    return failure(error);
  }
  // No error and no value means nothing is stored under the key: an empty optional, not a failure.
  if (!secret) {
    return std::optional<std::string>();
  }
  gsize length = 0;
  // The length comes from the value itself rather than a terminator, so embedded NUL bytes are
  // returned intact.
  const gchar* bytes = secret_value_get(secret.get(), &length);
  return std::optional<std::string>(std::in_place, bytes, length);
}

StoreResult<std::monostate> SecretServiceStore::set(std::string_view key, std::string_view value) {
  const auto schema = make_schema(schema_name_);
  const std::string attribute(key);
  const std::string label = label_prefix_ + attribute;
  // Stored as bytes, so any text survives unchanged (including NUL characters).
  const ValuePtr secret(
      secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
  GError* error = nullptr;
  const gboolean stored = secret_password_store_binary_sync(
      &schema, SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(), nullptr, &error, "key",
      attribute.c_str(), nullptr);
  // A FALSE result with no GError still fails, through the generic message.
  if (error != nullptr || stored == FALSE) {
    return failure(error);
  }
  return std::monostate{};
}

StoreResult<std::monostate> SecretServiceStore::remove(std::string_view key) {
  const auto schema = make_schema(schema_name_);
  const std::string attribute(key);
  GError* error = nullptr;
  // FALSE without an error means there was nothing to remove.
  secret_password_clear_sync(&schema, nullptr, &error, "key", attribute.c_str(), nullptr);
  if (error != nullptr) {
    return failure(error);
  }
  return std::monostate{};
}

std::shared_ptr<SecureStore> keyring_first_store(std::string app_id,
                                                 std::filesystem::path fallback_folder) {
  return std::make_shared<KeyringFirstStore>(
      std::make_shared<SecretServiceStore>(std::move(app_id)),
      std::make_shared<FileSecretStore>(std::move(fallback_folder)));
}

// With an `app_id` of "app", the fallback file ends up in `<user data dir>/app/secrets.json`.
std::shared_ptr<SecureStore> create_secure_store(const AppConfig& config) {
  // The same per-user folder as the web view's own data.
  return keyring_first_store(config.app_id,
                             std::filesystem::path(g_get_user_data_dir()) / config.app_id);
}

}  // namespace quillara
