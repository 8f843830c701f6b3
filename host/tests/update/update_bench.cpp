// Self-update benchmark (verification speed has its own, update_verify.cpp):
//   update_peak_rss_ratio   peak memory of an installation of a 100 MB file
//                           over loopback, divided by the file size
#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../support/test_http_server.hpp"
#include "update/installer.hpp"

namespace {

namespace fs = std::filesystem;
using quillara::update::Bytes;

// 100 MiB = 104,857,600 bytes. A ratio of 1 or more would mean the process's peak memory was at
// least the whole file.
constexpr std::size_t kFileBytes = std::size_t{100} << 20;
// Both the server and the local digest work in 64 KiB pieces, so neither allocates the full file
// itself.
constexpr std::size_t kChunkBytes = std::size_t{1} << 16;
constexpr const char* kPrefix = "Quillara|desktop|";

// The file's bytes at any offset, without holding the file.
void fill(unsigned char* out, std::size_t offset, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    // Each byte depends only on its offset. The product wraps modulo 2^64, and its top 8 bits
    // become the byte, so the server and `streamed_digest` produce identical content
    // independently.
    const auto x = (offset + i) * 0x9E3779B97F4A7C15ULL;
    out[i] = static_cast<unsigned char>(x >> 56);
  }
}

// Produces the digest the installer must match, built from the same generated bytes piece by
// piece.
std::string streamed_digest() {
  quillara::update::Sha256 hash;
  Bytes chunk(kChunkBytes);
  for (std::size_t offset = 0; offset < kFileBytes; offset += kChunkBytes) {
    fill(chunk.data(), offset, kChunkBytes);
    hash.update(chunk);
  }
  return hash.finish_hex();
}

long peak_rss_bytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux, `ru_maxrss` is reported in kilobytes and is the peak for the whole process, server
  // thread included.
  return usage.ru_maxrss * 1024L;
}

double peak_rss_ratio(const Bytes& public_key, const Bytes& secret_key) {
  const auto digest = streamed_digest();
  quillara::testing::TestHttpServer server;
  server.get("/downloads/next",
             [](const quillara::testing::TestRequest&, quillara::testing::Reply& reply) {
               // The body length is declared up front as the full file size, before any bytes are
               // written.
               reply.begin(200, "application/octet-stream", kFileBytes);
               Bytes chunk(kChunkBytes);
               for (std::size_t offset = 0; offset < kFileBytes; offset += kChunkBytes) {
                 fill(chunk.data(), offset, chunk.size());
                 // A false return from `write` ends the handler without sending the rest.
                 if (!reply.write({reinterpret_cast<const char*>(chunk.data()), chunk.size()})) {
                   return;
                 }
               }
             });
  const int port = server.start();

  char pattern[] = "/tmp/quillara-update-bench-XXXXXX";
  const fs::path dir = ::mkdtemp(pattern);
  // A placeholder executable exists so the installer has a file to replace inside the scratch
  // folder.
  std::ofstream(dir / "quillara") << "old";
  auto platform = quillara::update::system_installer_platform();
  platform.executable_path = [&dir](std::string&) { return std::optional(dir / "quillara"); };
  // The relaunch and exit hooks are stubbed so a successful install leaves the bench process
  // running to measure and report.
  platform.start_detached = [](const fs::path&, std::string_view, std::string_view) {
    return std::optional<std::string>();
  };
  platform.exit = [](int) {};
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  const quillara::update::InstallerConfig config{
      .version = "0.2.10",
      .downloads_prefix = origin + "/downloads/",
      .public_key = quillara::update::encode_base64(public_key),
      .signing_prefix = kPrefix};
  // The signature covers the prefix, the version and the digest, matching the config's
  // `signing_prefix` and public key. The version 0.2.11 is newer than the configured 0.2.10.
  const auto signature = quillara::update::sign_message(
      quillara::update::signed_message(kPrefix, "0.2.11", digest), secret_key);
  quillara::update::InstallerState state;
  const auto error = quillara::update::install({.url = origin + "/downloads/next",
                                                .version = "0.2.11",
                                                .sha256 = digest,
                                                .sig = quillara::update::encode_base64(signature)},
                                               config, state, platform);
  server.stop();
  fs::remove_all(dir);
  if (error) {
    (void)std::fprintf(stderr, "update bench: installation failed: %s\n", error->c_str());
    return -1;
  }
  return static_cast<double>(peak_rss_bytes()) / static_cast<double>(kFileBytes);
}

}  // namespace

int main() {
  if (sodium_init() < 0) {
    return 1;
  }
  Bytes public_key(crypto_sign_PUBLICKEYBYTES);
  Bytes secret_key(crypto_sign_SECRETKEYBYTES);
  crypto_sign_keypair(public_key.data(), secret_key.data());

  const double ratio = peak_rss_ratio(public_key, secret_key);
  std::printf("bench: update_peak_rss_ratio %.3f ratio\n", ratio);
  // A failed install yields -1 from `peak_rss_ratio`, which becomes exit status 1.
  return ratio < 0 ? 1 : 0;
}
