// The floor for the host's start-up benchmark: a bare WebKitGTK window that
// serves one page with an email field from memory under a private scheme, and
// nothing else (no packed client, no policy, no bridge, no keyring). Driven
// through WebDriver like the host, so it accepts the same --automation switch.
// The page marks the moment its field takes the focus, which is usually over
// before the driver can look.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kPage = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Sign in</title></head>
<body><form><label>Email <input type="email" name="email" autocomplete="username"></label>
<label>Password <input type="password" name="password"></label>
<button>Sign in</button></form>
<script>
  // The field takes the focus the moment it exists; the benchmark reads this mark.
  const field = document.querySelector('input[type=email]');
  field.focus();
  if (document.activeElement === field) performance.mark('form-ready');
</script></body></html>)";

WebKitWebView* g_web_view = nullptr;

void on_scheme_request(WebKitURISchemeRequest* request, gpointer /*data*/) {
  auto* stream =
      g_memory_input_stream_new_from_data(kPage.data(), static_cast<gssize>(kPage.size()), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(kPage.size()), "text/html");
  g_object_unref(stream);
}

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession* /*session*/,
                                             gpointer /*data*/) {
  return g_web_view;
}

void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                           gpointer /*data*/) {
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const bool automation = argc == 2 && std::strcmp(argv[1], "--automation") == 0;
  if (!gtk_init_check(nullptr, nullptr)) {
    return 1;
  }
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), "bare-window", nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), "bare-window", nullptr);
  auto* data_manager = webkit_website_data_manager_new("base-data-directory", data_dir,
                                                       "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  auto* context = webkit_web_context_new_with_website_data_manager(data_manager);
  g_object_unref(data_manager);
  webkit_web_context_register_uri_scheme(context, "bare", on_scheme_request, nullptr, nullptr);
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
  }
  g_web_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "is-controlled-by-automation",
                                            automation ? TRUE : FALSE, nullptr));
  auto* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 840);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(g_web_view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // An automation session ending closes the view, and with it the window.
  g_signal_connect_swapped(g_web_view, "close", G_CALLBACK(gtk_widget_destroy), window);
  webkit_web_view_load_uri(g_web_view, "bare://page/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
  return 0;
}
