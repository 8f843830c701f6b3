/*
 * Assembles the server and routes its requests. The constructor runs four steps in order: crypto
 * setup, then build_services (data folder, migrated database, every service), then add_routes (one
 * router over those services), then configure_transport (the HTTP server whose workers call
 * handle). All state lives in Impl, where services hold references to the database, the clock and
 * some other services. bind must come before run: it fixes the port and the public URL, and the
 * auth and people routes were already handed public_url while it was still empty. handle sends
 * each request to the API router, the downloads folder or the web folder, and adds CORS headers to
 * the first two.
 */
#include "app.hpp"

#include <fstream>

#include "core/ai_costs.hpp"
#include "core/crypto.hpp"
#include "db/migrations.hpp"
#include "db/seed/demo_seed.hpp"
#include "http/cors.hpp"
#include "http/errors.hpp"
#include "http/router.hpp"
#include "http/server.hpp"
#include "http/static_site.hpp"
#include "routes/routes.hpp"
#include "service/dev_service.hpp"

namespace quillara {

namespace fs = std::filesystem;

// Everything the App owns. Members are destroyed in reverse order of declaration, so server goes
// before router and the services, and db outlives every service built on it.
struct App::Impl {
  Options options;
  // Held by reference, so the caller's Clock must outlive the App.
  const Clock& clock;
  std::unique_ptr<db::Database> db;
  std::unique_ptr<service::AuthService> auth;
  std::unique_ptr<service::TenantService> tenants;
  std::unique_ptr<service::BookService> books;
  std::unique_ptr<service::StudyService> study;
  std::unique_ptr<service::AssignmentService> assignments;
  std::unique_ptr<service::ClassService> classes;
  std::unique_ptr<service::AiService> ai;
  std::unique_ptr<service::MediaService> media;
  std::unique_ptr<service::NotificationService> notifications;
  std::unique_ptr<service::ReleaseService> releases;
  std::unique_ptr<service::LiveQuizService> live_quiz;
  std::unique_ptr<service::AccountService> account;
  std::unique_ptr<service::SearchService> search;
  std::unique_ptr<service::WizardService> wizard;
  std::unique_ptr<service::PublisherStatsService> publisher_stats;
  std::unique_ptr<service::ContentService> content;
  std::unique_ptr<service::FamilyService> family;
  std::unique_ptr<service::MessageService> messages;
  std::unique_ptr<service::CalendarService> calendar;
  std::unique_ptr<service::PeopleService> people;
  std::unique_ptr<service::LicenseService> licenses;
  std::unique_ptr<service::PublicPageService> public_pages;
  std::unique_ptr<service::DevService> dev;
  std::unique_ptr<http::StaticSite> site;
  std::unique_ptr<http::Router> router;
  std::unique_ptr<http::Server> server;
  // Empty until bind() sets it.
  std::string public_url;
  // Stays -1 until bind() stores the bound port.
  int port = -1;
  // Set only when demo seeding actually created the workspace on this start.
  bool seeded = false;

  Impl(Options o, const Clock& c) : options(std::move(o)), clock(c) {}

  // The data folder, the database (migrated, seeded on first start) and the services.
  void build_services();
  // The one route table under /api.
  void add_routes();
  // The HTTP transport with its limits, handing every request to handle().
  void configure_transport();

  // The host, the bound port and the dev flag. CORS and preflight answers are judged against
  // these, so before bind the port here is still -1.
  http::Listener listener() const { return {options.host, port, options.dev}; }
  http::Admission handle(const http::Request& req) const;
};

// The order matters. two_factor_key in build_services draws random bytes, so crypto::init comes
// first. The routes need the services, and the transport's handler uses the router.
App::App(Options options, const Clock& clock)
    : impl_(std::make_unique<Impl>(std::move(options), clock)) {
  crypto::init();
  impl_->build_services();
  impl_->add_routes();
  impl_->configure_transport();
}

// stop() first, so no new requests start while the server is torn down.
App::~App() {
  stop();
  // The transport goes first: its workers may still be inside a service.
  impl_->server.reset();
}

namespace {
// The key sealing two-step sign-in secrets when no setting gives one: made on first start and
// kept beside the database, readable by the server's user only. Losing it turns every
// authenticator off in effect, so it is never replaced once written.
std::string two_factor_key(const fs::path& file) {
  // Reads only the first whitespace-separated word, which drops the newline written below. An
  // empty file yields an empty key.
  if (fs::exists(file)) {
    std::ifstream in(file);
    std::string hex;
    in >> hex;
    return hex;
  }
  // Each random byte becomes two lowercase hex digits, high nibble first. For example, byte 0xA7
  // becomes "a7", so the text is twice kSealKeyBytes long.
  const std::string bytes = crypto::random_bytes(crypto::kSealKeyBytes);
  std::string hex;
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : bytes) {
    hex += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
    hex += kHex[static_cast<unsigned char>(c) & 0xF];
  }
  {
    // Written in its own block so the stream is flushed and closed before the permissions are
    // changed.
    std::ofstream out(file, std::ios::trunc);
    out << hex << '\n';
    if (!out) {
      throw std::runtime_error("cannot write " + file.string());
    }
  }
  // Replaces the mode outright with owner read and write only (0600), whatever the process default
  // gave the new file.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  return hex;
}
}  // namespace

// Empty directory options fall back to compile-time defaults. Migrations run before any service is
// built, because services query the schema.
void App::Impl::build_services() {
  auto& o = options;
  if (o.web_dir.empty()) {
    o.web_dir = QUILLARA_WEB_DIR;
  }
  if (o.demo_assets_dir.empty()) {
    o.demo_assets_dir = QUILLARA_DEMO_ASSETS_DIR;
  }
  // create_directories also creates data_dir itself when it is missing.
  fs::create_directories(o.data_dir / "media");
  fs::create_directories(o.data_dir / "downloads");

  // The connection pool is two larger than the worker count; for example, 8 threads give 10
  // connections.
  db = std::make_unique<db::Database>(o.data_dir / "quillara.db",
                                      static_cast<std::size_t>(o.threads) + 2);
  {
    // The connection goes back to the pool when the block ends. The migration is stamped with the
    // clock's current time.
    auto conn = db->acquire();
    db::migrate(*conn, db::embedded_migrations(), to_iso(clock.now()));
  }
  auto& d = *db;
  // Filled in before AuthService is built, because AuthService receives this same options object.
  if (o.two_factor_key_hex.empty()) {
    o.two_factor_key_hex = two_factor_key(o.data_dir / "two-factor.key");
  }
  auth = std::make_unique<service::AuthService>(d, clock, options);
  tenants = std::make_unique<service::TenantService>(d);
  books = std::make_unique<service::BookService>(d);
  study = std::make_unique<service::StudyService>(d, clock);
  assignments = std::make_unique<service::AssignmentService>(d, clock);
  classes = std::make_unique<service::ClassService>(d, clock);
  ai = std::make_unique<service::AiService>(
      d, clock,
      service::AiEndpoint{o.ai_endpoint, o.ai_model, o.ai_key,
                          static_cast<long>(o.tutor_stall.count())},
      service::TutorLimits{o.tutor_streams, o.tutor_daily_tokens});
  // The quota is widened to uintmax_t before multiplying, so large megabyte values do not overflow
  // int. For example, 50 MB gives 52,428,800 bytes.
  media = std::make_unique<service::MediaService>(
      d, clock, o.data_dir / "media", static_cast<std::uintmax_t>(o.upload_quota_mb) * 1024 * 1024);
  notifications = std::make_unique<service::NotificationService>(d, clock);
  releases = std::make_unique<service::ReleaseService>(o.data_dir / "releases.json");
  live_quiz = std::make_unique<service::LiveQuizService>(d, clock);
  // AccountService keeps a reference to auth. auth is declared earlier, so it is destroyed later.
  account = std::make_unique<service::AccountService>(d, clock, *auth);
  search = std::make_unique<service::SearchService>(d);
  site = std::make_unique<http::StaticSite>(o.web_dir, o.data_dir / "downloads", o.installers_dir);
  wizard = std::make_unique<service::WizardService>(
      d, clock,
      service::AiEndpoint{o.ai_endpoint, o.ai_model, o.ai_key,
                          static_cast<long>(o.tutor_stall.count())},
      service::WizardLimits{.max_pages = o.wizard_max_pages,
                            .deadline = o.wizard_deadline,
                            .max_text_bytes = o.wizard_max_text_bytes});
  // The table was checked when the options were read.
  publisher_stats = std::make_unique<service::PublisherStatsService>(
      d, clock, ai_costs::parse(o.ai_prices).value_or(ai_costs::PriceTable{}));
  // The block limit goes from KB to bytes; for example, 64 gives 65,536.
  content = std::make_unique<service::ContentService>(
      d, clock, static_cast<std::size_t>(o.max_block_kb) * 1024);
  family = std::make_unique<service::FamilyService>(d, clock);
  messages =
      std::make_unique<service::MessageService>(d, clock, static_cast<std::size_t>(o.message_rate));
  // CalendarService is built on assignments, which must already exist.
  calendar = std::make_unique<service::CalendarService>(d, clock, *assignments);
  people = std::make_unique<service::PeopleService>(d, clock);
  licenses = std::make_unique<service::LicenseService>(d, clock);
  public_pages = std::make_unique<service::PublicPageService>(d);
  // Only a dev start gets a DevService. Otherwise dev stays null, and add_routes mounts no dev
  // routes.
  if (o.dev) {
    dev = std::make_unique<service::DevService>(d);
  }

  // Seeding comes last because it uses auth to hash the demo password. seeded records whether the
  // database was empty and got filled.
  if (o.seed_demo) {
    auto conn = d.acquire();
    seeded = seed::seed_demo_if_empty(
        *conn, {auth->hash(o.demo_password), o.demo_assets_dir, o.data_dir / "media", clock.now()});
  }
}

void App::Impl::add_routes() {
  // The router's authenticator tries a bearer token first, then the access cookie only where the
  // route allows cookies. With no token it returns no principal without calling authenticate. It
  // captures a raw pointer to auth, which is valid as long as Impl lives.
  router = std::make_unique<http::Router>(
      [a = auth.get()](const http::Request& req, bool allow_cookie) -> std::optional<Principal> {
        std::string token = routes::bearer_token(req);
        if (token.empty() && allow_cookie) {
          token = routes::cookie_value(req, routes::kAccessCookie);
        }
        if (token.empty()) {
          return std::nullopt;
        }
        return a->authenticate(token);
      });
  auto& r = *router;
  // System routes are mounted first. Dev routes are mounted only when a DevService exists.
  routes::add_system_routes(r, *releases);
  if (dev) {
    routes::add_dev_routes(r, *dev);
  }
  // public_url is still empty here; bind() fills it in later.
  routes::add_auth_routes(r, *auth, options, public_url);
  routes::add_tenant_routes(r, *tenants);
  routes::add_book_routes(r, *books);
  routes::add_study_routes(r, *study);
  routes::add_assignment_routes(r, *assignments);
  routes::add_class_routes(r, *classes);
  routes::add_ai_routes(r, *ai);
  routes::add_media_routes(r, *media);
  routes::add_notification_routes(r, *notifications);
  routes::add_live_quiz_routes(r, *live_quiz);
  routes::add_account_routes(r, *account);
  routes::add_search_routes(r, *search);
  routes::add_publisher_tools_routes(r, *wizard, *publisher_stats);
  routes::add_content_routes(r, *content);
  routes::add_family_routes(r, *family);
  routes::add_messaging_routes(r, *messages);
  routes::add_calendar_routes(r, *calendar);
  routes::add_people_routes(r, *people, public_url);
  routes::add_license_routes(r, *licenses);
  routes::add_public_page_routes(r, *public_pages);
}

// Copies the options into the transport limits, converting megabytes to bytes. For example,
// body_memory_mb 16 becomes 16,777,216. workers takes the same thread count the database pool was
// sized from.
void App::Impl::configure_transport() {
  const auto& o = options;
  http::TransportLimits limits;
  limits.header_bytes = static_cast<std::size_t>(o.max_header_bytes);
  limits.header_count = static_cast<std::size_t>(o.max_headers);
  limits.header_timeout = o.header_timeout;
  limits.body_timeout = o.body_timeout;
  limits.idle_timeout = o.idle_timeout;
  limits.shutdown_grace = o.shutdown_grace;
  limits.max_connections = static_cast<std::size_t>(o.max_connections);
  limits.max_connections_per_address = static_cast<std::size_t>(o.max_connections_per_address);
  limits.max_streams = static_cast<std::size_t>(o.max_streams);
  limits.body_memory = static_cast<std::size_t>(o.body_memory_mb) * 1024 * 1024;
  limits.workers = static_cast<std::size_t>(o.threads);
  // The handler captures this, so the server must be destroyed before Impl, which the destructor
  // ensures.
  server =
      std::make_unique<http::Server>(limits, [this](http::Request& req) { return handle(req); });
}

namespace {
// Adds headers to whichever response the admission ends in.
using Decoration = std::function<void(const http::Request&, http::Response&)>;
// If the admission is already answered, the headers go on at once. Otherwise finish is wrapped, so
// the headers are added after the body has been read and the real response made.
http::Admission decorate(http::Admission a, const http::Request& req, const Decoration& add) {
  if (a.answer) {
    add(req, *a.answer);
  } else {
    a.finish = [finish = std::move(a.finish), add](http::Request& full) {
      http::Response res = finish(full);
      add(full, res);
      return res;
    };
  }
  return a;
}
}  // namespace

// The checks run in a fixed order: preflight, /api, /downloads/, anything else that is not a read,
// then the web folder.
http::Admission App::Impl::handle(const http::Request& req) const {
  const std::string& path = req.path;
  const auto self = listener();
  // OPTIONS is answered as a CORS preflight for every path, before routing or authentication.
  if (req.method == "OPTIONS") {
    return http::Admission::answered(http::answer_preflight(req, self));
  }
  const Decoration cors = [self](const http::Request& r, http::Response& res) {
    http::apply_cors(r, res, self);
  };
  // Strips the four-character "/api" prefix. "/api" becomes "" and "/api/books" becomes "/books";
  // "/apix" does not match.
  if (path == "/api" || path.starts_with("/api/")) {
    return decorate(router->admit(path.substr(4), req), req, cors);
  }
  const bool read_only = req.method == "GET" || req.method == "HEAD";
  // substr(11) drops "/downloads/", so "/downloads/quillara-1.2" serves "quillara-1.2". Download
  // answers, including the 405, carry CORS headers.
  if (path.starts_with("/downloads/")) {
    if (!read_only) {
      return decorate(http::Admission::answered(http::error_response(405, "method_not_allowed",
                                                                     "Downloads are read-only.")),
                      req, cors);
    }
    return decorate(http::Admission::answered(site->serve_download(path.substr(11), req)), req,
                    cors);
  }
  // Writes outside /api and /downloads/ get a plain 404 without CORS headers.
  if (!read_only) {
    return http::Admission::answered(http::error_response(404, "not_found", "Not found."));
  }
  return http::Admission::answered(site->serve_web(req));
}

int App::bind() {
  auto& i = *impl_;
  try {
    i.port = i.server->bind(i.options.host, i.options.port);
  } catch (const std::exception& e) {
    // A bind failure is rethrown with the host and the requested port added to the message.
    throw std::runtime_error("cannot listen on " + i.options.host + ":" +
                             std::to_string(i.options.port) + " (" + e.what() + ")");
  }
  i.public_url = i.options.public_url.empty()
                     ? "http://" + i.options.host + ":" + std::to_string(i.port)
                     : i.options.public_url;
  return i.port;
}

// Blocks in server->run(). This method itself returns true whenever that call returns.
bool App::run() {
  impl_->server->run();
  return true;
}

// Checks impl_ and server, so calling it from the destructor or more than once does no harm.
void App::stop() {
  if (impl_ && impl_->server) {
    impl_->server->stop();
  }
}

int App::port() const { return impl_->port; }
const std::string& App::public_url() const { return impl_->public_url; }
bool App::seeded() const { return impl_->seeded; }

}  // namespace quillara
