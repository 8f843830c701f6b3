// quillara-release: the release signer.
//
//   quillara-release keygen <dir>
//       creates an Ed25519 key pair: <dir>/update_secret.key (owner-only) and
//       <dir>/update_public.key, both standard base64; prints the public key
//   quillara-release dev-key <dir> <header>
//       keygen unless <dir> already holds a pair, then writes the header that
//       compiles the public key into a development build
//   quillara-release sign <secret key file> <version> <url> <file>
//       prints the release record {version, url, sha256, sig}
//   quillara-release publish <secret key file> <version> <origin> <data dir> <file>
//       copies <file> to <data dir>/downloads/quillara-<version>, signs it and
//       makes it the `desktop` record of <data dir>/releases.json
#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "quillara/build_config.hpp"
#include "update/release_signature.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using quillara::update::Bytes;

constexpr const char* kSecretName = "update_secret.key";
constexpr const char* kPublicName = "update_public.key";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_text(const fs::path& path) {
  const auto bytes = read_file(path);
  std::string text(bytes.begin(), bytes.end());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// Written to a temporary name and renamed, so readers never see half a file.
void write_text(const fs::path& path, const std::string& text, fs::perms perms) {
  const auto temporary = fs::path(path.string() + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::permissions(temporary, perms);
    out << text;
    if (!out.flush()) {
      throw std::runtime_error("cannot write " + temporary.string());
    }
  }
  fs::rename(temporary, path);
}

std::string keygen(const fs::path& dir) {
  if (sodium_init() < 0) {
    throw std::runtime_error("libsodium cannot be initialised");
  }
  if (fs::exists(dir / kSecretName)) {
    throw std::runtime_error((dir / kSecretName).string() + " exists; not replacing a key");
  }
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all);
  Bytes public_key(crypto_sign_PUBLICKEYBYTES);
  Bytes secret_key(crypto_sign_SECRETKEYBYTES);
  crypto_sign_keypair(public_key.data(), secret_key.data());
  write_text(dir / kSecretName, quillara::update::encode_base64(secret_key) + "\n",
             fs::perms::owner_read | fs::perms::owner_write);
  sodium_memzero(secret_key.data(), secret_key.size());
  auto public_text = quillara::update::encode_base64(public_key);
  write_text(dir / kPublicName, public_text + "\n",
             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                 fs::perms::others_read);
  return public_text;
}

void dev_key(const fs::path& dir, const fs::path& header) {
  const auto public_text =
      fs::exists(dir / kSecretName) ? read_text(dir / kPublicName) : keygen(dir);
  const std::string text =
      "// Generated at build time: the public half of this build folder's own\n"
      "// update key. Do not edit.\n"
      "#pragma once\n\n"
      "#include <string_view>\n\n"
      "namespace quillara::build {\n\n"
      "inline constexpr std::string_view kGeneratedUpdatePublicKey = \"" +
      public_text + "\";\n\n}  // namespace quillara::build\n";
  fs::create_directories(header.parent_path());
  write_text(header, text,
             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                 fs::perms::others_read);
}

json sign(const fs::path& secret_file, const std::string& version, const std::string& url,
          const fs::path& file) {
  const auto secret = quillara::update::decode_base64_strict(read_text(secret_file));
  if (!secret || secret->size() != crypto_sign_SECRETKEYBYTES) {
    throw std::runtime_error(secret_file.string() + " holds no Ed25519 secret key");
  }
  const auto digest = quillara::update::sha256_file_hex(file);
  const auto message =
      quillara::update::signed_message(quillara::build::kSigningPrefix, version, digest);
  const auto signature = quillara::update::sign_message(message, *secret);
  return json{{"version", version},
              {"url", url},
              {"sha256", digest},
              {"sig", quillara::update::encode_base64(signature)}};
}

json publish(const fs::path& secret_file, const std::string& version, const std::string& origin,
             const fs::path& data, const fs::path& file) {
  const std::string name = "quillara-" + version;
  fs::create_directories(data / "downloads");
  fs::copy_file(file, data / "downloads" / name, fs::copy_options::overwrite_existing);
  auto record =
      sign(secret_file, version, origin + "/downloads/" + name, data / "downloads" / name);
  json manifest = json::object();
  if (fs::exists(data / "releases.json")) {
    const auto bytes = read_file(data / "releases.json");
    manifest = json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (!manifest.is_object()) {
      throw std::runtime_error((data / "releases.json").string() + " is not a JSON object");
    }
  }
  manifest["desktop"] = record;
  write_text(data / "releases.json", manifest.dump(2) + "\n",
             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                 fs::perms::others_read);
  return record;
}

int run(const std::vector<std::string>& args) {
  const auto command = args.empty() ? std::string() : args[0];
  if (command == "keygen" && args.size() == 2) {
    std::cout << keygen(args[1]) << "\n";
  } else if (command == "dev-key" && args.size() == 3) {
    dev_key(args[1], args[2]);
  } else if (command == "sign" && args.size() == 5) {
    std::cout << sign(args[1], args[2], args[3], args[4]).dump() << "\n";
  } else if (command == "publish" && args.size() == 6) {
    std::cout << publish(args[1], args[2], args[3], args[4], args[5]).dump() << "\n";
  } else {
    throw UsageError(
        "usage: quillara-release keygen <dir>\n"
        "       quillara-release dev-key <dir> <header>\n"
        "       quillara-release sign <secret key file> <version> <url> <file>\n"
        "       quillara-release publish <secret key file> <version> <origin> <data dir> <file>");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    std::cerr << error.what() << "\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "quillara-release: " << error.what() << "\n";
    return 1;
  }
}
