// The window shell on Linux: GTK 3 with WebKitGTK 4.1.
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/downloads.hpp"
#include "core/link_interception.hpp"
#include "core/navigation.hpp"
#include "core/permissions.hpp"
#include "core/window_placement.hpp"
#include "platform/gtk/gtk_task_runner.hpp"
#include "platform/shell.hpp"

namespace quillara {
namespace {

// Owns one GObject reference, taken over from a call that returned a new one, and drops it on
// destruction.
template <typename T>
struct GObjectDeleter {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Frees strings that GLib calls hand over to the caller, such as the results of g_build_filename
// and g_filename_to_uri.
struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};
using GString = std::unique_ptr<gchar, GFreeDeleter>;

// The task runtime lives as long as the process: a command still running when
// the window closes must find it intact.
GtkTaskRunner& process_tasks() {
  // Created with new and never deleted, so the process never runs the destructor that frees the
  // thread pools, and a task still running at exit keeps its runner.
  static auto* runner = new GtkTaskRunner();
  return *runner;
}

// Room for the title bar and borders that the desktop adds around the inner
// size (its exact extent is known only once the window is shown).
constexpr Size kFrameAllowance{.width = 16, .height = 48};

// Set on a download once its end has been reported ("failed" comes before
// "finished").
constexpr const char* kDownloadReported = "quillara-download-reported";
// Object data key under which a save chooser holds a reference to the download it serves;
// on_save_chosen reads it back.
constexpr const char* kChooserDownload = "quillara-download";

// The work area (the monitor less panels and docks) of the monitor a new
// window appears on: the one under the pointer, else the primary one.
std::optional<Rect> work_area_for_new_window() {
  // Three fallbacks in turn (the monitor under the pointer, the primary one, the first one); no
  // display, no monitor or an empty work area gives nullopt, and place() then leaves size and
  // position to GTK.
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) {
    return std::nullopt;
  }
  GdkMonitor* monitor = nullptr;
  GdkSeat* seat = gdk_display_get_default_seat(display);
  if (GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr) {
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    monitor = gdk_display_get_monitor_at_point(display, x, y);
  }
  if (monitor == nullptr) {
    monitor = gdk_display_get_primary_monitor(display);
  }
  // Reached when no monitor is marked primary.
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  if (monitor == nullptr) {
    return std::nullopt;
  }
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  // A zero or negative work area is treated as if there were no monitor, so place_window never
  // fits into an empty area.
  if (area.width <= 0 || area.height <= 0) {
    return std::nullopt;
  }
  return Rect{.x = area.x, .y = area.y, .width = area.width, .height = area.height};
}

// A local path from a download's destination (a file URI in this API).
std::string local_path(const char* destination) {
  // A missing destination reports an empty path to the client.
  if (destination == nullptr) {
    return {};
  }
  // A file URI becomes a filename and then a UTF-8 display name; if either conversion fails the
  // result is an empty string.
  if (g_str_has_prefix(destination, "file:") != FALSE) {
    const GString path(g_filename_from_uri(destination, nullptr, nullptr));
    const GString shown(path ? g_filename_display_name(path.get()) : nullptr);
    return shown ? std::string(shown.get()) : std::string();
  }
  // Anything else is taken as a filename as it stands.
  const GString shown(g_filename_display_name(destination));
  return {shown.get()};
}

// Points a download at a local file.
void set_download_file(WebKitDownload* download, const char* file) {
  // g_filename_to_uri fails on a relative path, for example; the download is then cancelled rather
  // than left waiting for a destination.
  const GString uri(g_filename_to_uri(file, nullptr, nullptr));
  if (!uri) {
    webkit_download_cancel(download);
    return;
  }
  webkit_download_set_destination(download, uri.get());
}

// The MIME type without parameters ("text/html; charset=utf-8" -> "text/html").
std::string mime_type_of(std::string_view content_type) {
  // Without a ';' find returns npos and the whole string is kept; spaces before the ';' are kept
  // too ("text/html ; x" -> "text/html ").
  return std::string(content_type.substr(0, content_type.find(';')));
}

// One web view inside one top-level window. Every GTK and WebKit signal goes to a static callback
// that receives the shell as its user data.
class GtkShell final : public Shell {
 public:
  // The context and the command registry are kept by reference, so the caller keeps them alive for
  // the shell's life; the options are moved in.
  GtkShell(const AppContext& context, const CommandRegistry& commands, ShellOptions options)
      : context_(context), commands_(commands), options_(std::move(options)) {}

  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // Destroying the window also destroys the web view it holds, and fires on_window_destroyed,
  // which clears window_.
  ~GtkShell() override {
    if (window_ != nullptr) {
      gtk_widget_destroy(window_);
    }
  }

  // Every shell hands out the same process-wide runner.
  TaskRunner& tasks() override { return process_tasks(); }

  // The address is filtered again here, whoever asks; the launch has no callback, so a failure is
  // never seen.
  void open_externally(std::string_view url) override {
    if (!may_open_externally(url)) {
      return;
    }
    const std::string uri(url);
    // Failures are ignored: if the desktop cannot open the address, nothing
    // is shown.
    g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, nullptr, nullptr);
  }

  // Order matters: the web context (private scheme, downloads, automation) and the content manager
  // (bridge scripts) must exist before the view, because the view takes both as construction
  // properties. Any failed step returns false and the host does not run.
  bool create_main_window(const WindowDescription& description) override {
    web_context_.reset(create_web_context());
    if (!web_context_) {
      return false;
    }
    content_manager_.reset(create_content_manager());
    // is-controlled-by-automation is a construct-only property, so it can be set only here.
    web_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                             web_context_.get(), "user-content-manager",
                                             content_manager_.get(), "is-controlled-by-automation",
                                             options_.automation ? TRUE : FALSE, nullptr));
    if (web_view_ == nullptr) {
      return false;
    }
    // Settings belong to the view, so this waits until the view exists.
    configure_settings();
    g_signal_connect(web_view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(web_view_, "create", G_CALLBACK(on_create), this);
    g_signal_connect(web_view_, "close", G_CALLBACK(on_close), this);
    g_signal_connect(web_view_, "permission-request", G_CALLBACK(on_permission_request), this);
    g_signal_connect(web_view_, "show-notification", G_CALLBACK(on_show_notification), this);
    // window.print() needs nothing here: WebKit's own handler of the "print"
    // signal opens the desktop's print dialog over this window.

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (window_ == nullptr) {
      return false;
    }
    auto* window = GTK_WINDOW(window_);
    gtk_widget_set_name(window_, description.label.c_str());
    gtk_window_set_title(window, description.title.c_str());
    gtk_window_set_resizable(window, description.resizable ? TRUE : FALSE);
    gtk_window_set_decorated(window, description.decorated ? TRUE : FALSE);
    place(window, description);
    set_icon(window);
    // WebKit handles dropped files itself; nothing turns that off here.
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
    // Closing the window by any route ends gtk_main through this handler.
    g_signal_connect(window_, "destroy", G_CALLBACK(on_window_destroyed), this);

    // The start address comes from the configuration; loading begins before the window is shown.
    webkit_web_view_load_uri(web_view_, context_.config.start_url().c_str());
    gtk_widget_show_all(window_);
    gtk_window_present(window);
    return true;
  }

  // Returns false when no window exists (never created or already closed); otherwise blocks in the
  // main loop until the window is destroyed.
  bool run() override {
    if (window_ == nullptr) {
      return false;
    }
    gtk_main();
    return true;
  }

 private:
  // Website data and cache live in directories named after app_id under the user's XDG data and
  // cache directories; with app_id "x" and the default data directory that is ~/.local/share/x.
  // The local reference to the data manager is dropped on return.
  WebKitWebContext* create_web_context() {
    const auto& config = context_.config;
    const GString data_dir(g_build_filename(g_get_user_data_dir(), config.app_id.c_str(), nullptr));
    const GString cache_dir(
        g_build_filename(g_get_user_cache_dir(), config.app_id.c_str(), nullptr));
    const GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
        "base-data-directory", data_dir.get(), "base-cache-directory", cache_dir.get(), nullptr));
    auto* web_context = webkit_web_context_new_with_website_data_manager(data_manager.get());
    if (web_context == nullptr) {
      return nullptr;
    }
    // The private scheme is marked secure, so its pages count as secure contexts, and
    // CORS-enabled, so pages may fetch from it; its requests all go to on_scheme_request with no
    // destroy notify for the shell pointer.
    auto* security = webkit_web_context_get_security_manager(web_context);
    const auto& scheme = config.private_scheme;
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), on_scheme_request, this,
                                           nullptr);
    g_signal_connect(web_context, "download-started", G_CALLBACK(on_download_started), this);
    // Only an automation run allows WebDriver control; otherwise the context refuses it.
    if (options_.automation) {
      webkit_web_context_set_automation_allowed(web_context, TRUE);
      g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), this);
    }
    return web_context;
  }

  // Both page scripts run at document start in the top frame, and only on addresses that match the
  // bridge's page patterns.
  WebKitUserContentManager* create_content_manager() {
    auto* manager = webkit_user_content_manager_new();

    // The command bridge only in the top frame of the client's own pages.
    const auto patterns = context_.bridge.page_patterns();
    // webkit_user_script_new expects a null-terminated array of C strings; the pointers borrow
    // from patterns, which outlives both calls.
    std::vector<const gchar*> allow_list;
    allow_list.reserve(patterns.size() + 1);
    for (const auto& pattern : patterns) {
      allow_list.push_back(pattern.c_str());
    }
    allow_list.push_back(nullptr);
    const auto bridge = context_.bridge.page_script();
    auto* bridge_script = webkit_user_script_new(
        bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list.data(), nullptr);
    webkit_user_content_manager_add_script(manager, bridge_script);
    // The manager holds its own reference after add_script, so the local one is dropped.
    webkit_user_script_unref(bridge_script);
    // The link-opening click handler goes where the bridge goes. Its message
    // handler is reachable from every frame, so each message is checked too.
    const auto links = context_.bridge.link_script();
    auto* link_script = webkit_user_script_new(links.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                               allow_list.data(), nullptr);
    webkit_user_content_manager_add_script(manager, link_script);
    webkit_user_script_unref(link_script);
    // The link handler is one-way: pages post to it and get nothing back, and on_open_link_message
    // checks each message.
    const std::string open_link(kOpenLinkHandlerName);
    webkit_user_content_manager_register_script_message_handler(manager, open_link.c_str());
    g_signal_connect(manager, ("script-message-received::" + open_link).c_str(),
                     G_CALLBACK(on_open_link_message), this);
    // The bridge handler uses the reply variant, so every invoke gets a reply that
    // on_bridge_message answers; nullptr registers it in the default script world.
    const std::string invoke(kBridgeHandlerName);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, invoke.c_str(),
                                                                           nullptr);
    g_signal_connect(manager, ("script-message-with-reply-received::" + invoke).c_str(),
                     G_CALLBACK(on_bridge_message), this);
    return manager;
  }

  void configure_settings() {
    auto* settings = webkit_web_view_get_settings(web_view_);
    // A page can open a window only from a user gesture; even then on_create refuses to make one.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    if (options_.automation) {
      // Test runs read the page's console from the host's output.
      webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    }
  }

  // The configured size where the screen has room for it, else fitted to the
  // monitor's work area; centred either way. The minimum applies to the inner
  // size: the web view's own area.
  void place(GtkWindow* window, const WindowDescription& description) {
    // Without a work area the configured size is used as it is and GTK centres the window. The
    // minimum is a size request on the web view rather than the window, so it bounds the inner
    // area.
    const Size configured{description.width, description.height};
    const Size minimum{description.min_width, description.min_height};
    const auto area = work_area_for_new_window();
    if (!area) {
      gtk_window_set_default_size(window, configured.width, configured.height);
      gtk_widget_set_size_request(GTK_WIDGET(web_view_), minimum.width, minimum.height);
      if (description.centred) {
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
      }
      return;
    }
    // Only a decorated window gets a desktop frame, so only then is room left for it when fitting.
    const Size frame = description.decorated ? kFrameAllowance : Size{};
    const auto placed = place_window(configured, minimum, *area, frame);
    gtk_window_set_default_size(window, placed.inner.width, placed.inner.height);
    gtk_widget_set_size_request(GTK_WIDGET(web_view_), placed.minimum.width, placed.minimum.height);
    if (description.centred) {
      // A window not meant to be centred is placed by the window manager.
      gtk_window_move(window, placed.x, placed.y);
    }
  }

  // Empty icon bytes keep the desktop's default icon; bytes that fail to decode are ignored. The
  // loader must be closed before get_pixbuf returns the finished image.
  void set_icon(GtkWindow* window) const {
    const auto& png = context_.icon_png;
    if (png.empty()) {
      return;
    }
    const GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    const bool loaded =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()),
                                png.size(), nullptr) != FALSE &&
        gdk_pixbuf_loader_close(loader.get(), nullptr) != FALSE;
    if (auto* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr) {
      gtk_window_set_icon(window, pixbuf);
    }
  }

  // The private origin: every request is answered from the packaged table.
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    // A null path is passed on as "". If the asset handler throws, the request ends with a
    // G_IO_ERROR_FAILED error carrying the exception's text and no response.
    auto* self = static_cast<GtkShell*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    AssetResponse answer;
    try {
      answer = self->context_.handler.handle(path != nullptr ? path : "");
    } catch (const std::exception& error) {
      GError* failure = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, error.what());
      webkit_uri_scheme_request_finish_error(request, failure);
      g_error_free(failure);
      return;
    }
    // The body moves into a heap string owned by the GBytes: the free function deletes it when the
    // last reference goes, so the stream reads it without a copy.
    auto* body = new std::string(std::move(answer.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer owned) { delete static_cast<std::string*>(owned); },
        body);
    const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    // The size is read while the local reference is still held; the stream keeps its own reference
    // after this.
    const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
    g_bytes_unref(bytes);
    const GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(response.get(), answer.status, nullptr);
    // The response's content type drops parameters, while the Content-Type header keeps the full
    // value: "text/html; charset=utf-8" gives type "text/html" and the header unchanged.
    webkit_uri_scheme_response_set_content_type(response.get(),
                                                mime_type_of(answer.content_type).c_str());
    auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
    for (const auto& [name, value] : answer.headers) {
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
  }

  static gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
    // New-window actions go to decide_new_window, all other navigations to decide_navigation with
    // the private scheme and host. Whatever is not allowed is offered to the desktop
    // (open_externally filters it again) and ignored in the view; TRUE tells WebKit the decision
    // is made.
    auto* self = static_cast<GtkShell*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      return FALSE;  // responses keep WebKit's default handling
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string_view url = uri != nullptr ? uri : "";
    const auto verdict =
        type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
            ? decide_new_window(url)
            : decide_navigation(url, {.private_scheme = self->context_.config.private_scheme,
                                      .private_host = self->context_.config.private_host});
    if (verdict == NavigationDecision::kAllow) {
      webkit_policy_decision_use(decision);
    } else {
      self->open_externally(url);
      webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  }

  // window.open and the like: the host never opens a second window.
  static GtkWidget* on_create(WebKitWebView* /*view*/, WebKitNavigationAction* action,
                              gpointer data) {
    // Returning nullptr means WebKit creates no view; an address marked for outside opening goes
    // to the desktop, and any other is dropped.
    auto* self = static_cast<GtkShell*>(data);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr && decide_new_window(uri) == NavigationDecision::kOpenExternally) {
      self->open_externally(uri);
    }
    return nullptr;
  }

  // The page (or an automation session ending) closed the view: the window
  // goes with it, which ends the process.
  static void on_close(WebKitWebView* /*view*/, gpointer data) {
    // Destroying the window runs on_window_destroyed, which quits the main loop.
    auto* self = static_cast<GtkShell*>(data);
    if (self->window_ != nullptr) {
      gtk_widget_destroy(self->window_);
    }
  }

  // Every request is answered here, so WebKit never falls back to its own
  // default (which denies notifications without asking).
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                        gpointer data) {
    // Only notification requests get their own kind; all others share kOther. A view with no
    // address is judged as "".
    auto* self = static_cast<GtkShell*>(data);
    const auto kind = WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)
                          ? PermissionKind::kNotifications
                          : PermissionKind::kOther;
    const char* page = webkit_web_view_get_uri(view);
    if (grants_permission(kind, page != nullptr ? page : "",
                          self->context_.config.bridge_origins())) {
      webkit_permission_request_allow(request);
    } else {
      webkit_permission_request_deny(request);
    }
    return TRUE;
  }

  // WebKit itself shows the notification through the desktop's notification
  // service (or its portal) once this handler declines; a click on it brings
  // the window forward. The connection ends with the window.
  static gboolean on_show_notification(WebKitWebView* /*view*/, WebKitNotification* notification,
                                       gpointer data) {
    // g_signal_connect_object ties the click handler to the window, so it is disconnected when the
    // window is destroyed. FALSE leaves the showing to WebKit.
    auto* self = static_cast<GtkShell*>(data);
    if (self->window_ != nullptr) {
      g_signal_connect_object(notification, "clicked", G_CALLBACK(on_notification_clicked),
                              self->window_, G_CONNECT_DEFAULT);
    }
    return FALSE;
  }

  // Every download asks where to save it; the client hears how it ended.
  static void on_download_started(WebKitWebContext* /*web_context*/, WebKitDownload* download,
                                  gpointer data) {
    // Each handler gets the same shell pointer.
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
    g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), data);
    g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), data);
  }

  static gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested,
                                        gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    // The suggested name passes through safe_file_name; a missing one becomes "".
    const auto name = safe_file_name(suggested != nullptr ? suggested : "");
    // With a download folder configured, nothing is asked and a file of the same name there is
    // replaced.
    if (!self->options_.download_folder.empty()) {
      const GString file(
          g_build_filename(self->options_.download_folder.c_str(), name.c_str(), nullptr));
      webkit_download_set_allow_overwrite(download, TRUE);
      set_download_file(download, file.get());
      return TRUE;
    }
    // Otherwise a native save dialog, attached to the window while it exists, starts in the user's
    // download directory or else the home directory and confirms before replacing a file.
    auto* chooser = gtk_file_chooser_native_new(
        name.c_str(), self->window_ != nullptr ? GTK_WINDOW(self->window_) : nullptr,
        GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    auto* files = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    gtk_file_chooser_set_current_folder(files, downloads != nullptr ? downloads : g_get_home_dir());
    gtk_file_chooser_set_current_name(files, name.c_str());
    // The chooser holds a reference to the download until the chooser itself is finalized, so the
    // download outlives the dialog.
    g_object_set_data_full(G_OBJECT(chooser), kChooserDownload, g_object_ref(download),
                           g_object_unref);
    g_signal_connect(chooser, "response", G_CALLBACK(on_save_chosen), nullptr);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
    // The download waits until the destination is set or it is cancelled.
    return TRUE;
  }

  static void on_save_chosen(GtkNativeDialog* chooser, gint response, gpointer /*data*/) {
    // Any response other than accept (cancel, closing the dialog) cancels the download.
    auto* download = WEBKIT_DOWNLOAD(g_object_get_data(G_OBJECT(chooser), kChooserDownload));
    const GString file(response == GTK_RESPONSE_ACCEPT
                           ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))
                           : nullptr);
    if (file) {
      // The chooser has asked before replacing a file.
      webkit_download_set_allow_overwrite(download, TRUE);
      set_download_file(download, file.get());
    } else {
      webkit_download_cancel(download);
    }
    // Drops the chooser's only reference, which also releases the download reference stored on it.
    g_object_unref(chooser);
  }

  // A user cancellation becomes kCancelled, a destination error kNotWritten, any other error
  // kNotReceived; the mark keeps the "finished" signal that follows from reporting it a second
  // time as saved.
  static void on_download_failed(WebKitDownload* download, GError* error, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    auto status = DownloadStatus::kNotReceived;
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
      status = DownloadStatus::kCancelled;
    } else if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION)) {
      status = DownloadStatus::kNotWritten;
    }
    g_object_set_data(G_OBJECT(download), kDownloadReported, GINT_TO_POINTER(1));
    self->report_download(status, {});
  }

  // Only downloads not already reported as failed reach the client as saved, with their
  // destination as a display path.
  static void on_download_finished(WebKitDownload* download, gpointer data) {
    if (g_object_get_data(G_OBJECT(download), kDownloadReported) != nullptr) {
      return;
    }
    auto* self = static_cast<GtkShell*>(data);
    self->report_download(DownloadStatus::kSaved,
                          local_path(webkit_download_get_destination(download)));
  }

  // Tells the client, when the window shows it, so that it can say where the
  // file went.
  void report_download(DownloadStatus status, const std::string& path) {
    // Nothing is sent when the view is gone or when the current page is not one the bridge admits;
    // the event goes in as a script whose result is not collected.
    if (web_view_ == nullptr) {
      return;
    }
    const char* page = webkit_web_view_get_uri(web_view_);
    if (!context_.bridge.admits_page(page != nullptr ? page : "")) {
      return;
    }
    const auto script =
        BridgeGate::event_script(kDownloadEvent, download_event_detail(status, path));
    webkit_web_view_evaluate_javascript(web_view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }

  static void on_notification_clicked(WebKitNotification* /*notification*/, gpointer window) {
    gtk_window_present(GTK_WINDOW(window));
  }

  static void on_open_link_message(WebKitUserContentManager* /*manager*/,
                                   WebKitJavascriptResult* result, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    // Messages that are not strings are ignored; link_to_open returns an address only when the
    // page and the text pass its checks.
    auto* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) {
      return;
    }
    const GString text(jsc_value_to_string(value));
    const char* page = webkit_web_view_get_uri(self->web_view_);
    if (auto url = self->context_.bridge.link_to_open(page != nullptr ? page : "", text.get())) {
      self->open_externally(*url);
    }
  }

  static gboolean on_bridge_message(WebKitUserContentManager* /*manager*/, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer data) {
    // A message that is not a string is rejected at once.
    auto* self = static_cast<GtkShell*>(data);
    if (!jsc_value_is_string(value)) {
      webkit_script_message_reply_return_error_message(reply, "malformed command message");
      return TRUE;
    }
    const GString message(jsc_value_to_string(value));
    const char* page = webkit_web_view_get_uri(self->web_view_);
    // The reply is answered later for asynchronous commands: keep it and the
    // JavaScript context alive until then.
    webkit_script_message_reply_ref(reply);
    auto* js_context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    self->context_.bridge.dispatch(
        page != nullptr ? page : "", message.get(), self->commands_, process_tasks(),
        [reply, js_context](const CommandResult& result) {
          if (result.is_ok()) {
            // A result is sent to the page as a JSON string, which the page itself must parse.
            const auto json = result.value().dump();
            const GObjectPtr<JSCValue> answer(jsc_value_new_string(js_context, json.c_str()));
            webkit_script_message_reply_return_value(reply, answer.get());
          } else {
            webkit_script_message_reply_return_error_message(reply, result.rejection().c_str());
          }
          webkit_script_message_reply_unref(reply);
          g_object_unref(js_context);
        });
    return TRUE;
  }

  static void on_automation_started(WebKitWebContext* /*web_context*/,
                                    WebKitAutomationSession* session, gpointer data) {
    // The session is told the product name, and every view it asks for is the main window's own.
    auto* self = static_cast<GtkShell*>(data);
    auto* info = webkit_application_info_new();
    webkit_application_info_set_name(info, self->context_.config.product_name.c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), self);
  }

  // The session drives the main window's own web view; no other is created.
  static WebKitWebView* on_automation_create_web_view(WebKitAutomationSession* /*session*/,
                                                      gpointer data) {
    return static_cast<GtkShell*>(data)->web_view_;
  }

  static void on_window_destroyed(GtkWidget* /*widget*/, gpointer data) {
    // Clearing window_ keeps the destructor and on_close from destroying the window a second time;
    // the loop is quit only while one is running.
    static_cast<GtkShell*>(data)->window_ = nullptr;
    if (gtk_main_level() > 0) {
      gtk_main_quit();
    }
  }

  const AppContext& context_;
  const CommandRegistry& commands_;
  ShellOptions options_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  WebKitWebView* web_view_ = nullptr;  // owned by the window
  GtkWidget* window_ = nullptr;
};

}  // namespace

std::unique_ptr<Shell> create_shell(const AppContext& context, const CommandRegistry& commands,
                                    const ShellOptions& options) {
  // The program and application names are set before GTK starts, so the desktop sees app_id and
  // product_name from the first window on.
  g_set_prgname(context.config.app_id.c_str());
  g_set_application_name(context.config.product_name.c_str());
  // Returns no shell when GTK cannot start, such as when no display can be opened.
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    return nullptr;
  }
  return std::make_unique<GtkShell>(context, commands, options);
}

}  // namespace quillara
