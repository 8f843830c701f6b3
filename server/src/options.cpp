/*
 * Parses the server's settings from one table of OptionSpec rows, grouped into general, abuse,
 * transport and AI lists. specs() joins these lists once into a static table. parse_options first
 * applies environment values and records any it refuses, then applies arguments, which overwrite
 * them. Only after that does it check required options and report environment errors. help_text
 * renders the same table: named options first, then the settings read only from the environment.
 */
#include "options.hpp"

#include <charconv>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "core/ai_costs.hpp"

namespace quillara {

namespace {

// Only take_demo_password uses this, to record where the demo password came from.
enum class Source { kArgument, kEnvironment };

// Takes one value into the options; false when the value is not acceptable.
using Apply = std::function<bool(Options&, const std::string& value, Source from)>;

// One setting: how it is named on the command line and in the environment, what it defaults
// to, how its value is checked and stored, and its line in --help.
struct OptionSpec {
  // find_spec matches this exactly; "-h" is also accepted for "--help".
  std::string_view name;        // command-line form; empty for environment-only settings
  std::string_view value_name;  // empty for switches, which take no value
  std::string_view env;         // read before the arguments, which override it
  // Used only as text in --help; the values actually used by default are the initializers in
  // Options.
  std::string_view fallback;    // the default as --help shows it; empty when none
  std::string_view help;
  std::string_view complaint;  // why a value was refused, after "<name>: "
  // parse_options treats an empty apply as the help request.
  Apply apply;                 // empty for --help
  // Only a command-line argument satisfies this; an environment value does not.
  bool required = false;
};

// The whole string must parse. "12x", " 5" and "+5" all fail, and so does a value too large for
// long. "-1" parses, and the caller's range check then decides.
std::optional<long> to_number(const std::string& s) {
  long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) {
    return std::nullopt;
  }
  return v;
}

bool is_http_url(const std::string& s) {
  return s.starts_with("http://") || s.starts_with("https://");
}

// The value is ignored; switches have no value_name, so parse_options passes an empty string.
Apply switch_on(bool Options::*field, bool value) {
  return [field, value](Options& o, const std::string& /*unused*/, Source /*unused*/) {
    o.*field = value;
    return true;
  };
}

// The Field template lets one helper assign into string and filesystem::path members alike.
template <typename Field>
Apply text(Field Options::*field, bool (*acceptable)(const std::string&)) {
  return [field, acceptable](Options& o, const std::string& v, Source /*unused*/) {
    if (!acceptable(v)) {
      return false;
    }
    o.*field = v;
    return true;
  };
}

// Both bounds are inclusive: --port 65535 is accepted and 65536 is refused. `store` converts the
// long to the field's own type.
Apply whole_number(long min, long max, void (*store)(Options&, long)) {
  return [min, max, store](Options& o, const std::string& v, Source /*unused*/) {
    const auto n = to_number(v);
    if (!n || *n < min || *n > max) {
      return false;
    }
    store(o, *n);
    return true;
  };
}

// Accepts the empty string too, so "--web ''" stores an empty path.
bool anything(const std::string& /*unused*/) { return true; }
bool is_key_hex(const std::string& s) {
  return s.size() == 64 && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}
// The table is only validated here; the option keeps the original text.
bool is_price_table(const std::string& s) { return ai_costs::parse(s).has_value(); }
bool not_empty(const std::string& s) { return !s.empty(); }

bool take_public_url(Options& o, const std::string& v, Source /*unused*/) {
  if (!is_http_url(v)) {
    return false;
  }
  o.public_url = v;
  while (o.public_url.ends_with('/')) {
    o.public_url.pop_back();
  }
  return true;
}

// size() counts bytes, so a multi-byte character counts for more than one.
bool take_demo_password(Options& o, const std::string& v, Source from) {
  if (v.size() < 8) {
    return false;
  }
  o.demo_password = v;
  o.demo_password_source = from == Source::kArgument ? Options::PasswordSource::kOption
                                                     : Options::PasswordSource::kEnvironment;
  return true;
}

// Where the server listens, its data and demo workspace, sessions and workers.
std::vector<OptionSpec> general_specs() {
  // The order of rows here is the order in which they appear in --help.
  return {
      {"--data", "DIR", "", "", "data folder (database, media, downloads/, releases.json)",
       "needs a folder", text(&Options::data_dir, not_empty), true},
      {"--port", "N", "", "8787",
       "TCP port; 0 picks a free one. The first line printed is "
       "\"listening on http://<host>:<port>\"",
       "needs a port number from 0 to 65535",
       whole_number(0, 65535, [](Options& o, long n) { o.port = static_cast<int>(n); })},
      {"--host", "ADDR", "", "127.0.0.1", "address to listen on", "needs an address",
       text(&Options::host, not_empty)},
      {"--web", "DIR", "", "the build of the web client", "browser edition to serve",
       "needs a folder", text(&Options::web_dir, anything)},
      {"--public-url", "URL", "", "http://<host>:<port>", "origin used in mailed links",
       "needs an http(s) URL", take_public_url},
      {"--dev", "", "", "",
       "development mode: enables /api/dev/outbox (mail written by the server)", "",
       switch_on(&Options::dev, true)},
      {"--demo-password", "PW", "QUILLARA_DEMO_PASSWORD", "quillara-demo",
       "password of the demo accounts, used when the demo workspace is created",
       "needs a password of at least 8 characters", take_demo_password},
      {"--no-demo", "", "", "", "do not create the demo workspace on first start", "",
       switch_on(&Options::seed_demo, false)},
      {"--installers", "DIR", "QUILLARA_INSTALLERS", "",
       "folder of built installers served under /downloads/ after the data folder's "
       "downloads/ (make run and the end-to-end runner hand in the build's package/)",
       "needs a folder", text(&Options::installers_dir, anything)},
      {"--demo-assets", "DIR", "", "the build's demo-assets", "generated demo images and audio",
       "needs a folder", text(&Options::demo_assets_dir, anything)},
      {"--access-ttl", "MIN", "", "15", "access-token lifetime in minutes",
       "needs minutes from 1 to 1440",
       whole_number(1, 24L * 60,
                    [](Options& o, long n) { o.access_ttl = std::chrono::minutes(n); })},
      {"--refresh-ttl", "DAYS", "", "30", "refresh-token lifetime in days",
       "needs days from 1 to 365",
       whole_number(1, 365,
                    [](Options& o, long n) { o.refresh_ttl = std::chrono::hours(24 * n); })},
      {"--login-attempts", "N", "", "5",
       "failed sign-ins per address and client in 15 minutes before 429",
       "needs a number from 1 to 1000",
       whole_number(1, 1000, [](Options& o, long n) { o.login_attempts = static_cast<int>(n); })},
      {"--threads", "N", "", "32", "worker threads", "needs a number from 1 to 256",
       whole_number(1, 256, [](Options& o, long n) { o.threads = static_cast<int>(n); })},
  };
}

// Password hashing, the tutor and uploads: what one caller may use up.
std::vector<OptionSpec> abuse_specs() {
  return {
      {"--hash-concurrency", "N", "", "2", "password hashes computed at once",
       "needs a number from 1 to 1000",
       whole_number(1, 1000, [](Options& o, long n) { o.hash_concurrency = static_cast<int>(n); })},
      {"--hash-queue", "N", "", "16", "sign-ins waiting for a hash slot before 503",
       "needs a number from 0 to 1000",
       whole_number(0, 1000, [](Options& o, long n) { o.hash_queue = static_cast<int>(n); })},
      {"--hash-wait", "SECONDS", "", "5", "longest wait for a hash slot before 503",
       "needs a number from 1 to 1000",
       whole_number(1, 1000, [](Options& o, long n) { o.hash_wait = std::chrono::seconds(n); })},
      {"--tutor-streams", "N", "", "2", "open AI tutor streams per user",
       "needs a number from 1 to 1000",
       whole_number(1, 1000, [](Options& o, long n) { o.tutor_streams = static_cast<int>(n); })},
      {"--tutor-daily-tokens", "N", "", "100000",
       "AI tutor tokens per user per UTC day, estimated at four characters a token when the "
       "service does not count them",
       "needs a number from 0 to 1000000000",
       whole_number(0, 1000000000, [](Options& o, long n) { o.tutor_daily_tokens = n; })},
      {"--tutor-stall", "SECONDS", "", "30",
       "longest silence of the AI service before the stream ends with an error",
       "needs a number from 1 to 1000",
       whole_number(1, 1000, [](Options& o, long n) { o.tutor_stall = std::chrono::seconds(n); })},
      {"--message-rate", "N", "", "30", "messages one user may send in any minute",
       "needs a number from 1 to 100000",
       whole_number(1, 100000, [](Options& o, long n) { o.message_rate = static_cast<int>(n); })},
      {"--upload-quota", "MB", "", "200", "upload bytes a user may keep, in MiB",
       "needs a number from 1 to 1000000",
       whole_number(1, 1000000, [](Options& o, long n) { o.upload_quota_mb = n; })},
      {"--max-block-kb", "KB", "", "256",
       "largest content of one book block as the studio saves it, in KiB; 413 beyond",
       "needs a number from 1 to 1000",
       whole_number(1, 1000, [](Options& o, long n) { o.max_block_kb = n; })},
  };
}

// Request size, deadlines and connection caps of the HTTP transport.
std::vector<OptionSpec> transport_specs() {
  return {
      {"--max-header-bytes", "N", "", "16384", "request line and headers, in bytes; 431 beyond",
       "needs a number from 1024 to 1048576",
       whole_number(1024, 1048576,
                    [](Options& o, long n) { o.max_header_bytes = static_cast<int>(n); })},
      {"--max-headers", "N", "", "100", "header fields per request; 431 beyond",
       "needs a number from 8 to 10000",
       whole_number(8, 10000, [](Options& o, long n) { o.max_headers = static_cast<int>(n); })},
      {"--header-timeout-ms", "N", "", "10000",
       "whole-request deadline for the request line and headers",
       "needs a number from 50 to 600000",
       whole_number(50, 600000,
                    [](Options& o, long n) { o.header_timeout = std::chrono::milliseconds(n); })},
      {"--body-timeout-ms", "N", "", "60000", "whole-request deadline for the body",
       "needs a number from 50 to 3600000",
       whole_number(50, 3600000,
                    [](Options& o, long n) { o.body_timeout = std::chrono::milliseconds(n); })},
      {"--idle-timeout-ms", "N", "", "5000",
       "how long a kept-alive connection may wait for its next request",
       "needs a number from 50 to 600000",
       whole_number(50, 600000,
                    [](Options& o, long n) { o.idle_timeout = std::chrono::milliseconds(n); })},
      {"--shutdown-grace-ms", "N", "", "10000",
       "on SIGTERM/SIGINT, how long requests in flight may take to finish",
       "needs a number from 0 to 600000",
       whole_number(0, 600000,
                    [](Options& o, long n) { o.shutdown_grace = std::chrono::milliseconds(n); })},
      {"--max-connections", "N", "", "4096", "open connections in total; more are answered 503",
       "needs a number from 1 to 1000000",
       whole_number(1, 1000000,
                    [](Options& o, long n) { o.max_connections = static_cast<int>(n); })},
      {"--max-connections-per-address", "N", "", "256", "open connections from one client address",
       "needs a number from 1 to 1000000",
       whole_number(
           1, 1000000,
           [](Options& o, long n) { o.max_connections_per_address = static_cast<int>(n); })},
      {"--max-streams", "N", "", "64", "streamed replies (tutor answers) produced at once",
       "needs a number from 1 to 10000",
       whole_number(1, 10000, [](Options& o, long n) { o.max_streams = static_cast<int>(n); })},
  };
}

// The AI service behind the tutor, test switches and help.
std::vector<OptionSpec> ai_specs() {
  return {
      {"--ai-endpoint", "URL", "", "",
       "chat-completions address of an AI service for the tutor (for example "
       "http://127.0.0.1:8080/v1/chat/completions); without it the tutor answers offline from "
       "the material it is sent",
       "needs an http(s) URL", text(&Options::ai_endpoint, is_http_url)},
      {"--ai-model", "NAME", "", "", "model named in the AI service requests", "needs a model name",
       text(&Options::ai_model, not_empty)},
      {"", "", "QUILLARA_AI_KEY", "",
       "API key of the AI service, sent as a bearer token; from the environment only, never "
       "printed",
       "needs a key", text(&Options::ai_key, anything)},
      {"", "", "QUILLARA_TWO_FACTOR_KEY", "",
       "key sealing the secrets of two-step sign-in, 64 hexadecimal digits; from the "
       "environment only, never printed. Without it the server makes one on first start and "
       "keeps it in DIR/two-factor.key",
       "needs 64 hexadecimal digits", text(&Options::two_factor_key_hex, is_key_hex)},
      {"--ai-prices", "TABLE", "", "offline=0:0,lumen-mini=15:60,lumen-large=250:1000,*=300:1200",
       "AI prices for the cost figures: model=IN:OUT pairs, comma-separated, in US cents per "
       "million input and output tokens; \"*\" prices every model not named",
       "needs model=IN:OUT pairs of whole cents", text(&Options::ai_prices, is_price_table)},
      {"--wizard-max-pages", "N", "", "500", "pages a PDF may have to be imported as a book",
       "needs a number from 1 to 100000",
       whole_number(1, 100000,
                    [](Options& o, long n) { o.wizard_max_pages = static_cast<int>(n); })},
      {"--fast-hash", "", "", "",
       "cheap password hashing; for automated tests only, never for "
       "real data",
       "", switch_on(&Options::fast_hash, true)},
      {"--help", "", "", "", "show this text", "", {}},
  };
}

// The table is built on first use and never changes. Pointers into it therefore stay valid for the
// process, which env_errors and `given` in parse_options rely on.
const std::vector<OptionSpec>& specs() {
  static const std::vector<OptionSpec> table = [] {
    std::vector<OptionSpec> all;
    for (auto&& group : {general_specs(), abuse_specs(), transport_specs(), ai_specs()}) {
      all.insert(all.end(), group.begin(), group.end());
    }
    return all;
  }();
  return table;
}

// A linear scan. Environment-only rows have no name and can never match an argument.
const OptionSpec* find_spec(const std::string& name) {
  for (const auto& spec : specs()) {
    if (!spec.name.empty() && (spec.name == name || (spec.name == "--help" && name == "-h"))) {
      return &spec;
    }
  }
  return nullptr;
}

// Appends `words` to `out`, wrapped to lines of at most `width` characters that start at
// column `indent`; the first line continues wherever `out` ends.
void append_wrapped(std::string& out, std::string_view words, std::size_t indent,
                    std::size_t width) {
  // Reading word by word collapses runs of spaces. `column` counts the characters after the last
  // newline in `out`; with no newline, rfind gives npos, and npos + 1 wraps to 0, so column is the
  // whole length.
  std::istringstream in{std::string(words)};
  std::size_t column = out.size() - (out.rfind('\n') + 1);
  bool line_start = true;
  for (std::string word; in >> word;) {
    // A word wraps only when it is not first on its line, so a word longer than the width
    // overflows its line.
    if (!line_start && column + 1 + word.size() > width) {
      out += '\n' + std::string(indent, ' ');
      column = indent;
      line_start = true;
    }
    if (!line_start) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    line_start = false;
  }
}

// Pads the option name to column 24. When "  NAME VALUE" leaves fewer than two spaces before that
// column, the help starts on the next line instead. "  --port N" (10 characters) gets 14 spaces,
// while "  --max-connections-per-address N" (33) moves to a new line.
std::string help_line(const OptionSpec& spec) {
  constexpr std::size_t kHelpColumn = 24;
  constexpr std::size_t kWidth = 98;
  std::string line = "  ";
  line += spec.name.empty() ? spec.env : spec.name;
  if (!spec.value_name.empty()) {
    line += ' ';
    line += spec.value_name;
  }
  line += line.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - line.size(), ' ')
                                         : "\n" + std::string(kHelpColumn, ' ');
  std::string words{spec.help};
  if (spec.required) {
    words += "; required";
  }
  // The parenthesis shows the default and, for named options, the environment alias.
  // --demo-password gets "(default quillara-demo; also QUILLARA_DEMO_PASSWORD)", and --installers
  // gets "(also QUILLARA_INSTALLERS)".
  if (!spec.fallback.empty() || (!spec.env.empty() && !spec.name.empty())) {
    words += " (";
    if (!spec.fallback.empty()) {
      words += "default ";
      words += spec.fallback;
    }
    if (!spec.env.empty() && !spec.name.empty()) {
      words += spec.fallback.empty() ? "also " : "; also ";
      words += spec.env;
    }
    words += ")";
  }
  append_wrapped(line, words, kHelpColumn, kWidth);
  return line + '\n';
}

// `who` is the option as typed or the environment name, so the message names whichever source was
// refused.
std::string complaint(std::string_view who, const OptionSpec& spec) {
  std::string message{who};
  message += ": ";
  message += spec.complaint;
  return message;
}

}  // namespace

// Environment variables of named options appear only in those options' parentheses; the
// Environment section lists just the settings that have no option.
std::string help_text() {
  std::string out = R"(Usage: quillara-server --data DIR [options]

The reference platform server: the JSON API under /api, installers and update files under
/downloads/, and the browser edition of the client for every other path. On its first start in
DIR it creates the database and a demo workspace.

Options:
)";
  for (const auto& spec : specs()) {
    if (!spec.name.empty()) {
      out += help_line(spec);
    }
  }
  out += "\nEnvironment:\n";
  for (const auto& spec : specs()) {
    if (spec.name.empty()) {
      out += help_line(spec);
    }
  }
  return out;
}

ParsedOptions parse_options(const std::vector<std::string>& args,
                            const std::function<const char*(const char*)>& getenv) {
  // Starts from the defaults in Options' initializers, which hold for any setting that is neither
  // in the environment nor given as an argument.
  Options o;
  // An unusable environment value only matters when no argument replaces it.
  std::map<const OptionSpec*, std::string> env_errors;
  // The environment pass runs first, so a later argument for the same setting overwrites what it
  // stored.
  for (const auto& spec : specs()) {
    if (spec.env.empty()) {
      continue;
    }
    const char* value = getenv(std::string(spec.env).c_str());
    // Unset and empty variables are skipped. A refused value is recorded against its row and not
    // reported yet.
    if (value != nullptr && *value != '\0' && !spec.apply(o, value, Source::kEnvironment)) {
      env_errors[&spec] = complaint(spec.env, spec);
    }
  }
  std::set<const OptionSpec*> given;
  // Arguments are read left to right, and a repeated option is applied again, so the last one
  // wins. "--help" returns at once, but an earlier bad argument is reported before it: "--port x
  // --help" fails, while "--help --port x" shows help.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const OptionSpec* spec = find_spec(args[i]);
    if (spec == nullptr) {
      return OptionsError{"unknown option " + args[i] + " (see --help)"};
    }
    if (!spec->apply) {
      return ShowHelp{};
    }
    std::string value;
    if (!spec->value_name.empty()) {
      // A value-taking option given last has no value, and its complaint uses the spelling as
      // typed.
      if (i + 1 >= args.size()) {
        return OptionsError{complaint(args[i], *spec)};
      }
      // The next argument is taken as the value even if it looks like an option: "--host --dev"
      // sets host to "--dev".
      value = args[++i];
    }
    if (!spec->apply(o, value, Source::kArgument)) {
      return OptionsError{complaint(spec->name, *spec)};
    }
    given.insert(spec);
  }
  // Rows are checked in table order, and the first failure is returned. A missing --data reads
  // "--data DIR is required (see --help)".
  for (const auto& spec : specs()) {
    if (spec.required && !given.contains(&spec)) {
      return OptionsError{std::string(spec.name) + " " + std::string(spec.value_name) +
                          " is required (see --help)"};
    }
    // A refused environment value is an error only when no argument for the same setting replaced
    // it.
    if (env_errors.contains(&spec) && !given.contains(&spec)) {
      return OptionsError{env_errors[&spec]};
    }
  }
  return o;
}

}  // namespace quillara
