// Stands in for the desktop's notification service on the window test's
// private session bus. Each notification is written to the file named by the
// first argument as one line, "summary<TAB>body", and then clicked at once, as
// a user would. "ready" on standard output once the bus name is owned.
#include <gio/gio.h>

#include <fstream>
#include <iostream>
#include <string>

namespace {

// These are the freedesktop Notifications method signatures. In `Notify`, the fourth and fifth
// arguments (indices 3 and 4) are the summary and the body.
constexpr const char* kInterface = R"XML(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)XML";

// Set once from argv before the main loop starts, then read by every `Notify` call.
std::string log_path;
// Counts notifications so each gets a fresh id, starting at 1.
guint32 last_id = 0;

void on_method_call(GDBusConnection* connection, const gchar* /*sender*/, const gchar* path,
                    const gchar* interface, const gchar* method, GVariant* parameters,
                    GDBusMethodInvocation* invocation, gpointer /*data*/) {
  const std::string name(method);
  if (name == "GetCapabilities") {
    // Advertising "actions" tells clients this service emits `ActionInvoked`.
    const gchar* capabilities[] = {"actions", "body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(ssss)", "fake", "test", "1", "1.2"));
  } else if (name == "CloseNotification") {
    // Notifications are never kept, so there is nothing to close.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (name == "Notify") {
    const gchar* summary = nullptr;
    const gchar* body = nullptr;
    // "&s" borrows a pointer into `parameters` instead of copying, valid for the duration of this
    // call.
    g_variant_get_child(parameters, 3, "&s", &summary);
    g_variant_get_child(parameters, 4, "&s", &body);
    // The temporary stream closes at the end of the statement, so the line is in the file before
    // the reply is sent.
    std::ofstream(log_path, std::ios::app) << summary << '\t' << body << '\n';
    const guint32 id = ++last_id;
    // The reply carrying the id is queued before the click signal, so the client can match the
    // click to its notification.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    // A null destination broadcasts the signal. "default" is the action key for clicking the
    // notification body.
    g_dbus_connection_emit_signal(connection, nullptr, path, interface, "ActionInvoked",
                                  g_variant_new("(us)", id, "default"), nullptr);
  } else {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "no such method: %s", method);
  }
}

void on_bus(GDBusConnection* connection, const gchar* /*name*/, gpointer /*data*/) {
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  // Static, because the registration keeps using this vtable after `on_bus` returns.
  static const GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
  g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications",
                                    node->interfaces[0], &vtable, nullptr, nullptr, nullptr);
  // The registration holds its own reference to the interface info, so the parsed node can be
  // released here.
  g_dbus_node_info_unref(node);
}

void on_name_acquired(GDBusConnection* /*connection*/, const gchar* /*name*/, gpointer /*data*/) {
  // `endl` flushes, so a parent reading this process's output sees "ready" at once.
  std::cout << "ready" << std::endl;
}

void on_name_lost(GDBusConnection* /*connection*/, const gchar* name, gpointer loop) {
  std::cerr << "cannot own " << name << '\n';
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fake_notification_service LOG_FILE\n";
    return 2;
  }
  log_path = argv[1];
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                 on_bus, on_name_acquired, on_name_lost, loop, nullptr);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  // The loop ends only when the name is lost, so reaching here is a failure.
  return 1;
}
