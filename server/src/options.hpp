#pragma once
// Command-line settings of the server.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quillara {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8787;
  std::filesystem::path data_dir;
  std::filesystem::path web_dir;
  std::filesystem::path demo_assets_dir;
  // Installers served under /downloads/ beside the data folder's own downloads/; empty: none.
  std::filesystem::path installers_dir;
  bool dev = false;
  bool fast_hash = false;  // cheap password hashing, for tests only
  bool seed_demo = true;
  std::string demo_password = "quillara-demo";
  enum class PasswordSource {
    kDefault,
    kEnvironment,
    kOption
  } demo_password_source = PasswordSource::kDefault;
  std::chrono::minutes access_ttl{15};
  std::chrono::hours refresh_ttl{24 * 30};
  std::string public_url;   // empty: http://<host>:<port>
  std::string ai_endpoint;  // chat-completions address; empty: the offline tutor answers
  std::string ai_model;
  std::string ai_key;  // from QUILLARA_AI_KEY only; never printed
  // Key sealing two-step sign-in secrets: 64 hex digits from QUILLARA_TWO_FACTOR_KEY only;
  // empty: the key kept in the data folder (made on first start). Never printed.
  std::string two_factor_key_hex;
  int login_attempts = 5;  // failed sign-ins per address and client within 15 minutes
  // Keys one in-memory limiter remembers (a lower bound only matters to tests).
  std::size_t limiter_keys = 10000;
  int threads = 32;
  // Password hashes running at once, callers queued for one, and how long they wait before 503.
  int hash_concurrency = 2;
  int hash_queue = 16;
  std::chrono::seconds hash_wait{5};
  // AI tutor: open streams per user, estimated tokens per user per UTC day, and how long the AI
  // service may send nothing before the stream ends with an error event.
  int tutor_streams = 2;
  int message_rate = 30;  // messages one user may send per minute
  long long tutor_daily_tokens = 100000;
  std::chrono::seconds tutor_stall{30};
  // Bytes of uploads a user may keep, in MiB.
  long long upload_quota_mb = 200;
  // Largest stored content of one book block (its payload as JSON text), in KiB.
  long long max_block_kb = 256;
  // Transport limits (see the server README for why each default).
  int max_header_bytes = 16 * 1024;
  int max_headers = 100;
  std::chrono::milliseconds header_timeout{10'000};
  std::chrono::milliseconds body_timeout{60'000};
  std::chrono::milliseconds idle_timeout{5'000};
  std::chrono::milliseconds shutdown_grace{10'000};
  int max_connections = 4096;
  int max_connections_per_address = 256;
  int max_streams = 64;
  // Large request bodies (over 1 MiB) held in memory at once, in MiB.
  long long body_memory_mb = 256;
  // PDF import: pages one PDF may have, and AI prices ("model=IN:OUT,…", cents per million
  // tokens) for the cost figures.
  int wizard_max_pages = 500;
  // The longest one import may take, and the text one PDF may hold (see WizardLimits).
  std::chrono::seconds wizard_deadline{600};
  std::size_t wizard_max_text_bytes = std::size_t{8} * 1024 * 1024;
  std::string ai_prices = "offline=0:0,lumen-mini=15:60,lumen-large=250:1000,*=300:1200";
};

struct ShowHelp {};
struct OptionsError {
  std::string message;
};
using ParsedOptions = std::variant<Options, ShowHelp, OptionsError>;

// `getenv` is injected so tests do not depend on the environment.
ParsedOptions parse_options(const std::vector<std::string>& args,
                            const std::function<const char*(const char*)>& getenv);
std::string help_text();

}  // namespace quillara
