// update_verify_mb_per_s: a 256 MiB release file in a scratch folder, signed
// by the release signer's path, then verified as the installer verifies a
// download: hashed in the 16 KiB pieces the HTTP client delivers, the digest
// compared and the Ed25519 signature checked. Reading the file stands for the
// download and is not timed. The time is the process's processor time, as
// `openssl speed` counts its own, so other load on the machine does not skew
// the comparison; best of three rounds, MB of 10^6 bytes.
// scripts/bench.d/update_verify.sh runs it beside `openssl speed`.
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "update/installer.hpp"

namespace {

namespace fs = std::filesystem;
using quillara::update::Bytes;

constexpr std::size_t kFileBytes = std::size_t{256} << 20;
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
constexpr std::size_t kPieceBytes = std::size_t{16} << 10;  // CURL_MAX_WRITE_SIZE
constexpr int kRounds = 3;
constexpr const char* kPrefix = "Quillara|desktop|";

bool write_release(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  std::string chunk(kChunkBytes, '\0');
  for (std::size_t offset = 0; offset < kFileBytes; offset += kChunkBytes) {
    for (std::size_t i = 0; i < kChunkBytes; ++i) {
      chunk[i] = static_cast<char>(((offset + i) * 0x9E3779B97F4A7C15ULL) >> 56);
    }
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
  return static_cast<bool>(out.flush());
}

double processor_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// What the installer does with a downloaded body: each piece into the hash as
// it arrives, then the digest and signature checked.
std::optional<std::string> verify(const Bytes& body, const quillara::update::UpdateInput& input,
                                  const quillara::update::InstallerConfig& config) {
  quillara::update::Sha256 hash;
  for (std::size_t offset = 0; offset < body.size(); offset += kPieceBytes) {
    hash.update({body.data() + offset, std::min(kPieceBytes, body.size() - offset)});
  }
  return quillara::update::check_release(hash.finish_hex(), input, config);
}

}  // namespace

int main() {
  if (sodium_init() < 0) {
    return 1;
  }
  Bytes public_key(crypto_sign_PUBLICKEYBYTES);
  Bytes secret_key(crypto_sign_SECRETKEYBYTES);
  crypto_sign_keypair(public_key.data(), secret_key.data());

  std::string pattern = (fs::temp_directory_path() / "quillara-update-verify-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    (void)std::fprintf(stderr, "update verify bench: no scratch folder\n");
    return 1;
  }
  const fs::path dir = pattern;
  const fs::path file = dir / "quillara-0.2.11";
  if (!write_release(file)) {
    (void)std::fprintf(stderr, "update verify bench: cannot write %s\n", file.c_str());
    fs::remove_all(dir);
    return 1;
  }

  // Signed as the release tool signs.
  const auto digest = quillara::update::sha256_file_hex(file);
  const quillara::update::UpdateInput input{
      .url = "",
      .version = "0.2.11",
      .sha256 = digest,
      .sig = quillara::update::encode_base64(quillara::update::sign_message(
          quillara::update::signed_message(kPrefix, "0.2.11", digest), secret_key))};
  const quillara::update::InstallerConfig config{
      .version = "0.2.10",
      .downloads_prefix = "",
      .public_key = quillara::update::encode_base64(public_key),
      .signing_prefix = kPrefix};

  Bytes body(kFileBytes);
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(body.data()), static_cast<std::streamsize>(body.size()));
  if (in.gcount() != static_cast<std::streamsize>(body.size())) {
    body.clear();
  }
  in.close();
  fs::remove_all(dir);
  if (body.size() != kFileBytes) {
    (void)std::fprintf(stderr, "update verify bench: cannot read %s\n", file.c_str());
    return 1;
  }

  double best = 0;
  for (int round = 0; round < kRounds; ++round) {
    const double start = processor_seconds();
    const auto error = verify(body, input, config);
    const double seconds = processor_seconds() - start;
    if (error) {
      (void)std::fprintf(stderr, "update verify bench: verification failed: %s\n", error->c_str());
      return 1;
    }
    best = std::max(best, static_cast<double>(body.size()) / 1e6 / seconds);
  }
  std::printf("bench: update_verify_mb_per_s %.1f MB/s\n", best);
  return 0;
}
