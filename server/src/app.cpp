#include "app.h"

#include <httplib.h>

#include <iostream>

#include "app_context.h"
#include "core/crypto.h"
#include "db/migrations.h"
#include "http/cors.h"
#include "http/router.h"
#include "http/static_site.h"
#include "routes/routes.h"
#include "seed/demo_seed.h"

namespace quillara {

namespace fs = std::filesystem;

struct App::Impl {
  Options options;
  const Clock& clock;
  std::unique_ptr<db::Database> db;
  std::unique_ptr<service::AuthService> auth;
  std::unique_ptr<service::TenantService> tenants;
  std::unique_ptr<service::BookService> books;
  std::unique_ptr<service::StudyService> study;
  std::unique_ptr<service::AssignmentService> assignments;
  std::unique_ptr<service::AiService> ai;
  std::unique_ptr<service::MediaService> media;
  std::unique_ptr<service::NotificationService> notifications;
  std::unique_ptr<service::ReleaseService> releases;
  std::unique_ptr<http::StaticSite> site;
  std::unique_ptr<AppContext> context;
  std::unique_ptr<http::Router> router;
  httplib::Server server;
  std::string public_url;
  int port = -1;
  bool seeded = false;

  Impl(Options o, const Clock& c) : options(std::move(o)), clock(c) {}
  http::Listener listener() const { return {options.host, port}; }
  void handle(const httplib::Request& req, httplib::Response& res,
              const httplib::ContentReader* reader);
};

App::App(Options options, const Clock& clock)
    : impl_(std::make_unique<Impl>(std::move(options), clock)) {
  crypto::init();
  auto& o = impl_->options;
  if (o.web_dir.empty()) {
    o.web_dir = QUILLARA_WEB_DIR;
  }
  if (o.demo_assets_dir.empty()) {
    o.demo_assets_dir = QUILLARA_DEMO_ASSETS_DIR;
  }
  fs::create_directories(o.data_dir / "media");
  fs::create_directories(o.data_dir / "downloads");

  impl_->db = std::make_unique<db::Database>(o.data_dir / "quillara.db",
                                             static_cast<std::size_t>(o.threads) + 2);
  {
    auto conn = impl_->db->acquire();
    db::migrate(*conn, db::embedded_migrations(), to_iso(clock.now()));
  }
  auto& d = *impl_->db;
  impl_->auth = std::make_unique<service::AuthService>(d, clock, impl_->options);
  impl_->tenants = std::make_unique<service::TenantService>(d);
  impl_->books = std::make_unique<service::BookService>(d);
  impl_->study = std::make_unique<service::StudyService>(d, clock);
  impl_->assignments = std::make_unique<service::AssignmentService>(d, clock);
  impl_->ai = std::make_unique<service::AiService>(
      d, clock,
      service::AiEndpoint{o.ai_endpoint, o.ai_model, o.ai_key,
                          static_cast<long>(o.tutor_stall.count())},
      service::TutorLimits{o.tutor_streams, o.tutor_daily_tokens});
  impl_->media = std::make_unique<service::MediaService>(
      d, clock, o.data_dir / "media", static_cast<std::uintmax_t>(o.upload_quota_mb) * 1024 * 1024);
  impl_->notifications = std::make_unique<service::NotificationService>(d, clock);
  impl_->releases = std::make_unique<service::ReleaseService>(o.data_dir / "releases.json");
  impl_->site = std::make_unique<http::StaticSite>(o.web_dir, o.data_dir / "downloads");

  if (o.seed_demo) {
    auto conn = d.acquire();
    impl_->seeded = seed::seed_demo_if_empty(
        *conn,
        {impl_->auth->hash(o.demo_password), o.demo_assets_dir, o.data_dir / "media", clock.now()});
  }

  impl_->context = std::make_unique<AppContext>(
      AppContext{impl_->options, clock, d, *impl_->auth, *impl_->tenants, *impl_->books,
                 *impl_->study, *impl_->assignments, *impl_->ai, *impl_->media,
                 *impl_->notifications, *impl_->releases, impl_->public_url});

  auto* auth = impl_->auth.get();
  impl_->router = std::make_unique<http::Router>(
      [auth](const httplib::Request& req, bool allow_cookie) -> std::optional<Principal> {
        std::string token = routes::bearer_token(req);
        if (token.empty() && allow_cookie) {
          token = routes::cookie_value(req, routes::kAccessCookie);
        }
        if (token.empty()) {
          return std::nullopt;
        }
        return auth->authenticate(token);
      });
  auto& r = *impl_->router;
  auto& ctx = *impl_->context;
  routes::add_system_routes(r, ctx);
  routes::add_auth_routes(r, ctx);
  routes::add_tenant_routes(r, ctx);
  routes::add_book_routes(r, ctx);
  routes::add_study_routes(r, ctx);
  routes::add_assignment_routes(r, ctx);
  routes::add_ai_routes(r, ctx);
  routes::add_media_routes(r, ctx);
  routes::add_notification_routes(r, ctx);

  auto& server = impl_->server;
  const auto threads = static_cast<std::size_t>(o.threads);
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_payload_max_length(r.largest_body());
  server.set_read_timeout(10);
  server.set_write_timeout(10);
  server.set_keep_alive_max_count(1000);
  // A kept-alive connection holds its worker while idle; a browser keeps several open.
  server.set_keep_alive_timeout(2);
  server.set_tcp_nodelay(true);

  Impl* self = impl_.get();
  auto plain = [self](const httplib::Request& req, httplib::Response& res) {
    self->handle(req, res, nullptr);
  };
  auto streamed = [self](const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& reader) { self->handle(req, res, &reader); };
  server.Get(".*", plain);
  server.Post(".*", streamed);
  server.Post(".*", plain);
  server.Put(".*", streamed);
  server.Put(".*", plain);
  server.Patch(".*", streamed);
  server.Patch(".*", plain);
  server.Delete(".*", streamed);
  server.Delete(".*", plain);
  server.Options(".*", [self](const httplib::Request& req, httplib::Response& res) {
    http::answer_preflight(req, res, self->listener());
  });
  // Failures the transport answers by itself (malformed request, body over the limit).
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) {
      return;
    }
    const bool too_large = res.status == 413;
    http::write_error(res, res.status, too_large ? "payload_too_large" : "bad_request",
                      too_large ? "The request body is too large." : "The request is malformed.");
  });
  server.set_exception_handler(
      [](const httplib::Request& req, httplib::Response& res, const std::exception_ptr& ep) {
        try {
          if (ep) {
            std::rethrow_exception(ep);
          }
        } catch (const std::exception& e) {
          std::cerr << "quillara-server: error on " << req.path << ": " << e.what() << std::endl;
        }
        http::write_error(res, 500, "internal", "Something went wrong on our side.");
      });
}

App::~App() { stop(); }

void App::Impl::handle(const httplib::Request& req, httplib::Response& res,
                       const httplib::ContentReader* reader) {
  const std::string& path = req.path;
  if (path == "/api" || path.rfind("/api/", 0) == 0) {
    http::apply_cors(req, res, listener());
    router->dispatch(path.substr(4), req, res, reader);
    return;
  }
  const bool read_only = req.method == "GET" || req.method == "HEAD";
  if (path.rfind("/downloads/", 0) == 0) {
    http::apply_cors(req, res, listener());
    if (!read_only) {
      http::write_error(res, 405, "method_not_allowed", "Downloads are read-only.");
      return;
    }
    site->serve_download(path.substr(11), req, res);
    return;
  }
  if (!read_only) {
    http::write_error(res, 404, "not_found", "Not found.");
    return;
  }
  site->serve_web(req, res);
}

int App::bind() {
  auto& i = *impl_;
  if (i.options.port == 0) {
    i.port = i.server.bind_to_any_port(i.options.host);
  } else {
    i.port = i.server.bind_to_port(i.options.host, i.options.port) ? i.options.port : -1;
  }
  if (i.port <= 0) {
    throw std::runtime_error("cannot listen on " + i.options.host + ":" +
                             std::to_string(i.options.port));
  }
  i.public_url = i.options.public_url.empty()
                     ? "http://" + i.options.host + ":" + std::to_string(i.port)
                     : i.options.public_url;
  return i.port;
}

bool App::run() { return impl_->server.listen_after_bind(); }

void App::stop() {
  if (impl_ && impl_->server.is_running()) {
    impl_->server.stop();
  }
}

int App::port() const { return impl_->port; }
const std::string& App::public_url() const { return impl_->public_url; }
bool App::seeded() const { return impl_->seeded; }

}  // namespace quillara
